// The window-relative centre of a front-panel button, read from
// button-centres.txt, which the headless scripts read too.
#pragma once

#include <string>

#include "tests/support/TableRow.h"

struct Point {
  int x, y;
};

inline Point ButtonCentre(const std::string& name) {
  const std::vector<int> centre = TableRow(TARVISK_BUTTON_CENTRES, name, 2);
  return Point{centre[0], centre[1]};
}
