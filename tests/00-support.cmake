# A GoogleTest main that runs the tests inside a QApplication, for tests that
# need widgets, events or the clipboard. Tests pick the platform through
# QT_QPA_PLATFORM (offscreen unless told otherwise).
add_library(tarvisk_qt_gtest_main STATIC ${CMAKE_CURRENT_LIST_DIR}/support/QtTestMain.cpp)
target_link_libraries(tarvisk_qt_gtest_main PUBLIC GTest::gtest Qt6::Widgets)

# Runs a test with the offscreen platform and no sound server of the session.
function(tarvisk_add_test name)
  add_test(NAME ${name} COMMAND ${name} ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;PULSE_SERVER=unix:/nonexistent;LC_ALL=C.UTF-8")
endfunction()
