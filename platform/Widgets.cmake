# Stand-ins for the form, controls and application object of the original
# platform, on Qt Widgets.
set(CMAKE_AUTOMOC ON)
add_library(tarvisk_widgets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp ${CMAKE_CURRENT_LIST_DIR}/Application.h
  ${CMAKE_CURRENT_LIST_DIR}/Form.cpp ${CMAKE_CURRENT_LIST_DIR}/Form.h
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp ${CMAKE_CURRENT_LIST_DIR}/Image.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeedButton.cpp ${CMAKE_CURRENT_LIST_DIR}/SpeedButton.h)
target_link_libraries(tarvisk_widgets PUBLIC tarvisk_canvas tarvisk_wavein Qt6::Widgets)
