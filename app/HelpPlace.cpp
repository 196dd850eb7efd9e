/*
 * Tries three placements in turn: full size on the first side that holds it, reduced size on the
 * side keeping the largest area, then a desktop corner. Right and bottom edges are held as one
 * past the last pixel, so room corners subtract 1.
 */
#include "app/HelpPlace.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kGap = 8;  // between the panel's frame and the help's
constexpr QSize kSmallest(320, 240);

// `size` inside `room`, as near to `near` as the room lets it be.
QRect Within(const QRect& room, const QSize& size, const QPoint& near) {
  // The size must fit the room, or clamp's upper bound falls below its lower one; callers make
  // sure of that first.
  const int x = std::clamp(near.x(), room.left(), room.left() + room.width() - size.width());
  const int y = std::clamp(near.y(), room.top(), room.top() + room.height() - size.height());
  return QRect(QPoint(x, y), size);
}

bool Holds(const QRect& room, const QSize& size) {
  return room.width() >= size.width() && room.height() >= size.height();
}

// A side without room can have negative width and height, whose product would look like a real
// area.
int Area(const QRect& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

}  // namespace

QRect PlaceHelp(const QRect& desktop, const QRect& instrument, const QSize& wanted) {
  const int left = desktop.left(), top = desktop.top();
  const int right = left + desktop.width(), bottom = top + desktop.height();
  const int panelLeft = instrument.left(), panelTop = instrument.top();
  const int panelRight = panelLeft + instrument.width();
  const int panelBottom = panelTop + instrument.height();
  struct Side {
    QRect room;   // the desktop beyond the gap on that side of the panel
    QPoint near;  // where the help would start: level with the panel
  };
  // Listed in order of preference. With the panel's right edge at 800, the right room starts at
  // 808.
  const std::array<Side, 4> sides{{
      {QRect(QPoint(panelRight + kGap, top), QPoint(right - 1, bottom - 1)),
       QPoint(panelRight + kGap, panelTop)},
      {QRect(QPoint(left, top), QPoint(panelLeft - kGap - 1, bottom - 1)),
       QPoint(panelLeft - kGap - wanted.width(), panelTop)},
      {QRect(QPoint(left, panelBottom + kGap), QPoint(right - 1, bottom - 1)),
       QPoint(panelLeft, panelBottom + kGap)},
      {QRect(QPoint(left, top), QPoint(right - 1, panelTop - kGap - 1)),
       QPoint(panelLeft, panelTop - kGap - wanted.height())},
  }};
  for (const Side& side : sides) {
    if (Holds(side.room, wanted)) return Within(side.room, wanted, side.near);
  }

  // The most of the wanted size that a side has room for.
  const auto fitted = [&](const Side& side) { return wanted.boundedTo(side.room.size()); };
  // Compares what the help would keep, not the whole room: wanting 600 x 500, a 400 x 900 room
  // keeps 200000 pixels and beats a 1200 x 320 one, which keeps 192000. Ties stay with the earlier
  // side.
  const Side* roomiest = &sides[0];
  for (const Side& side : sides) {
    if (Area(QRect(QPoint(), fitted(side))) > Area(QRect(QPoint(), fitted(*roomiest)))) {
      roomiest = &side;
    }
  }
  if (Holds(QRect(QPoint(), fitted(*roomiest)), kSmallest)) {
    return Within(roomiest->room, fitted(*roomiest), roomiest->near);
  }

  const QSize size = wanted.boundedTo(desktop.size());
  const std::array<QPoint, 4> corners{{{right - size.width(), top},
                                       {left, top},
                                       {right - size.width(), bottom - size.height()},
                                       {left, bottom - size.height()}}};
  QRect best(corners[0], size);
  for (const QPoint& corner : corners) {
    const QRect candidate(corner, size);
    // Strictly less, so equal overlap keeps the earlier corner, top right first.
    if (Area(candidate.intersected(instrument)) < Area(best.intersected(instrument))) {
      best = candidate;
    }
  }
  return best;
}
