# Speed of the transform and the spectrum phase, with a 1024-point FFTW
# transform beside them for scale. FFTW is used here only, never in the program.
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/AnalysisBench.cpp)
target_link_libraries(bench_analysis PRIVATE
  tarvisk_analysis PkgConfig::FFTW3 benchmark::benchmark_main)
