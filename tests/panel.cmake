# Front panel: settings, About, power, Save and Copy; and the program itself
# under an X server of the test's own.
add_executable(test_front_panel
  ${CMAKE_CURRENT_LIST_DIR}/panel/FrontPanelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel/ScreenSaveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel/BmpFile.cpp)
target_link_libraries(test_front_panel PRIVATE
  tarvisk_app tarvisk_scripted_wavein tarvisk_qt_gtest_main)
tarvisk_add_test(test_front_panel)

# Starts its own Xvfb and runs the built program; needs xdotool and xclip.
add_executable(test_program_panel
  ${CMAKE_CURRENT_LIST_DIR}/panel/ProgramTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel/BmpFile.cpp)
target_link_libraries(test_program_panel PRIVATE Qt6::Gui GTest::gtest_main)
target_compile_definitions(test_program_panel PRIVATE TARVISK_OMBREL="$<TARGET_FILE:ombrel>")
add_dependencies(test_program_panel ombrel)
tarvisk_add_test(test_program_panel)
set_tests_properties(test_program_panel PROPERTIES TIMEOUT 120)
