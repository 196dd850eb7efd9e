# The capture device and the capture cycle, on the scripted service.
foreach(_test OpenWaveInTest CaptureCycleTest)
  add_executable(capture_${_test} ${CMAKE_CURRENT_LIST_DIR}/capture/${_test}.cpp)
  target_link_libraries(capture_${_test} PRIVATE tarvisk_app tarvisk_scripted_wavein tarvisk_qt_gtest_main)
  tarvisk_add_test(capture_${_test})
endforeach()
