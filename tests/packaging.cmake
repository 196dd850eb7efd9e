# Desktop integration: the installed icons, the window at 200 % and the
# Debian package.
add_executable(test_desktop_icons ${CMAKE_CURRENT_LIST_DIR}/packaging/IconsTest.cpp)
target_link_libraries(test_desktop_icons PRIVATE GTest::gtest_main Qt6::Gui)
target_compile_definitions(test_desktop_icons PRIVATE
  TARVISK_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources" TARVISK_ICONS_DIR="${CMAKE_SOURCE_DIR}/packaging/icons")
tarvisk_add_test(test_desktop_icons)

add_executable(test_hidpi ${CMAKE_CURRENT_LIST_DIR}/packaging/HiDpiTest.cpp)
target_link_libraries(test_hidpi PRIVATE tarvisk_app tarvisk_qt_gtest_main)
tarvisk_add_test(test_hidpi)
set_property(TEST test_hidpi APPEND PROPERTY ENVIRONMENT "QT_SCALE_FACTOR=2")

# Runs cpack on this build tree, so ombrel must be built first; the package
# goes to a private directory under the build tree.
add_test(NAME test_debian_package
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/packaging/check_package.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(test_debian_package PROPERTIES TIMEOUT 300)
