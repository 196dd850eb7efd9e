# The transform and the spectrum frame, value for value.
add_executable(analysis_fft_test ${CMAKE_CURRENT_LIST_DIR}/analysis/FFTTest.cpp)
target_link_libraries(analysis_fft_test PRIVATE tarvisk_analysis GTest::gtest_main)
tarvisk_add_test(analysis_fft_test)

add_executable(analysis_spectrum_frame_test
  ${CMAKE_CURRENT_LIST_DIR}/analysis/SpectrumFrameTest.cpp)
target_link_libraries(analysis_spectrum_frame_test PRIVATE tarvisk_analysis GTest::gtest_main)
tarvisk_add_test(analysis_spectrum_frame_test)
