// The window-relative centre of a front-panel button, read from
// button-centres.txt, which the headless scripts read too.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

struct Point {
  int x, y;
};

inline Point ButtonCentre(const std::string& name) {
  std::ifstream file(TARVISK_BUTTON_CENTRES);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string first;
    Point centre{};
    if (fields >> first && first == name && fields >> centre.x >> centre.y) return centre;
  }
  throw std::runtime_error("no button named " + name + " in " TARVISK_BUTTON_CENTRES);
}
