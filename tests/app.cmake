# Application shell: scale captions, the main window and its start-up state.
add_executable(test_scale_captions ${CMAKE_CURRENT_LIST_DIR}/app/ScaleCaptionsTest.cpp)
target_link_libraries(test_scale_captions PRIVATE tarvisk_display GTest::gtest_main)
tarvisk_add_test(test_scale_captions)

add_executable(test_main_window ${CMAKE_CURRENT_LIST_DIR}/app/MainWindowTest.cpp)
target_link_libraries(test_main_window PRIVATE tarvisk_app tarvisk_qt_gtest_main)
tarvisk_add_test(test_main_window)
