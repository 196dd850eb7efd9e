// The window-relative rectangle of a front-panel area, read from
// panel-areas.txt.
#pragma once

#include <QRect>
#include <string>

#include "tests/support/TableRow.h"

inline QRect PanelArea(const std::string& name) {
  const std::vector<int> area = TableRow(TARVISK_PANEL_AREAS, name, 4);
  return QRect(area[0], area[1], area[2], area[3]);
}
