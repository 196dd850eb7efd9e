# End to end: Tarvisk's window on the PulseAudio service, recording from a
# private server: a tone on the screen, a server that dies mid-capture, and
# a long run of presses and time-base changes.
foreach(_test TraceEndToEndTest ServerFaultTest CaptureStressTest)
  add_executable(e2e_${_test} ${CMAKE_CURRENT_LIST_DIR}/e2e/${_test}.cpp)
  target_link_libraries(e2e_${_test} PRIVATE tarvisk_app tarvisk_private_pulse
    tarvisk_qt_gtest_main)
  tarvisk_add_test(e2e_${_test})
  set_tests_properties(e2e_${_test} PROPERTIES TIMEOUT 240)
endforeach()
