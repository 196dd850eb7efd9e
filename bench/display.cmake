# A block's clear and trace on the 256x177 screen, at the quietest and the
# wildest gains, in both trace styles.
add_executable(bench_display ${CMAKE_CURRENT_LIST_DIR}/DisplayBench.cpp)
target_link_libraries(bench_display PRIVATE tarvisk_display benchmark::benchmark)
