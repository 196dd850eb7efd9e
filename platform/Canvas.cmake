# The drawing canvas and its line rasteriser: pure C++ over a pixel buffer,
# no Qt, so the renderer and its tests need no widgets.
add_library(tarvisk_canvas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineRaster.cpp)
