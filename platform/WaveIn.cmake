# The wave input service: the free functions, the PulseAudio service and the
# window messages it posts.
add_library(tarvisk_wavein STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WaveIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveInQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CaptureStaging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseCaptureStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseWaveIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Message.cpp)
target_link_libraries(tarvisk_wavein PUBLIC Qt6::Core PkgConfig::PULSE)
