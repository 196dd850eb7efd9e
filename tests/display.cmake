# Trace renderer, row formula, canvas and line rasteriser: pure code, so the
# tests need no Qt.
file(GLOB _display_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/display/*.cpp)
add_executable(test_display ${_display_tests})
target_link_libraries(test_display PRIVATE tarvisk_display GTest::gtest_main)
tarvisk_add_test(test_display)
