# Test support for the wave input: a scripted service for the capture tests,
# a window stand-in that records messages, and a private PulseAudio server.
add_library(tarvisk_scripted_wavein STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/ScriptedWaveIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/MessageRecorder.h)
target_link_libraries(tarvisk_scripted_wavein PUBLIC tarvisk_wavein)

add_library(tarvisk_private_pulse STATIC ${CMAKE_CURRENT_LIST_DIR}/support/PrivatePulse.cpp)
