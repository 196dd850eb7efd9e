// The window-relative rectangle of a front-panel area, read from
// panel-areas.txt.
#pragma once

#include <QRect>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

inline QRect PanelArea(const std::string& name) {
  std::ifstream file(TARVISK_PANEL_AREAS);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string first;
    int left, top, width, height;
    if (fields >> first && first == name && fields >> left >> top >> width >> height) {
      return QRect(left, top, width, height);
    }
  }
  throw std::runtime_error("no area named " + name + " in " TARVISK_PANEL_AREAS);
}
