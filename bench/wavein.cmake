# Timing of the wave input service in a capture-cycle loop (not a Google
# Benchmark: it measures the event loop, ten seconds per rate).
add_executable(wavein_timing
  ${CMAKE_CURRENT_LIST_DIR}/WaveInTiming.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/PrivatePulse.cpp)
target_link_libraries(wavein_timing PRIVATE tarvisk_wavein)
