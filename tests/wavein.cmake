# Global memory, the wave input queue rules and staging, and the PulseAudio
# service against a private server.
add_executable(wavein_memory_test ${CMAKE_CURRENT_LIST_DIR}/wavein/GlobalMemoryTest.cpp)
target_link_libraries(wavein_memory_test PRIVATE tarvisk_memory GTest::gtest_main)
tarvisk_add_test(wavein_memory_test)

add_executable(wavein_queue_test
  ${CMAKE_CURRENT_LIST_DIR}/wavein/CaptureStagingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wavein/ScriptedWaveInTest.cpp)
target_link_libraries(wavein_queue_test PRIVATE tarvisk_scripted_wavein tarvisk_qt_gtest_main)
tarvisk_add_test(wavein_queue_test)

add_executable(wavein_pulse_test ${CMAKE_CURRENT_LIST_DIR}/wavein/PulseWaveInTest.cpp)
target_link_libraries(wavein_pulse_test PRIVATE tarvisk_wavein tarvisk_private_pulse
  tarvisk_qt_gtest_main)
tarvisk_add_test(wavein_pulse_test)
set_tests_properties(wavein_pulse_test PROPERTIES TIMEOUT 120)
