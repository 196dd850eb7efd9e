# Checks of the drawn pictures, read straight from the source tree.
add_executable(test_pictures resources/PicturesTest.cpp)
target_link_libraries(test_pictures PRIVATE GTest::gtest_main Qt6::Gui)
target_compile_definitions(test_pictures PRIVATE
  TARVISK_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
tarvisk_add_test(test_pictures)
