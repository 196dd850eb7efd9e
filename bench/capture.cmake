# The whole block handler on the scripted service (Google Benchmark), the
# blocks per second the window handles on a real server, and the floor of a
# bare Qt window woken once per block, for scripts/measure-capture.sh.
add_executable(bench_capture ${CMAKE_CURRENT_LIST_DIR}/CaptureBench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/ScriptedWaveIn.cpp)
target_link_libraries(bench_capture PRIVATE tarvisk_app benchmark::benchmark)

add_executable(bench_capture_rate ${CMAKE_CURRENT_LIST_DIR}/CaptureRate.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/PrivatePulse.cpp)
target_link_libraries(bench_capture_rate PRIVATE tarvisk_app)

add_executable(bench_qt_floor ${CMAKE_CURRENT_LIST_DIR}/QtFloor.cpp)
target_link_libraries(bench_qt_floor PRIVATE Qt6::Widgets)
