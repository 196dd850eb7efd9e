# Our stand-ins for the platform's controls.
add_executable(platform_image_test ${CMAKE_CURRENT_LIST_DIR}/platform/ImageRepaintTest.cpp)
target_link_libraries(platform_image_test PRIVATE tarvisk_widgets tarvisk_qt_gtest_main)
tarvisk_add_test(platform_image_test)
