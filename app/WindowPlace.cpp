#include "app/WindowPlace.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kGap = 8;  // between the panel's frame and a window's, and between windows

// The free part of the desktop on one side of the panel.
struct Room {
  QRect rect;
  QPoint near;  // where a window would start there: level with the panel
  int side;     // 0 right, 1 left, 2 below, 3 above: the order of preference
};

// `size` inside `room`, as near to `near` as the room lets it be.
QRect Within(const QRect& room, const QSize& size, const QPoint& near) {
  const int x = std::clamp(near.x(), room.left(), room.left() + room.width() - size.width());
  const int y = std::clamp(near.y(), room.top(), room.top() + room.height() - size.height());
  return QRect(QPoint(x, y), size);
}

bool Holds(const QRect& room, const QSize& size) {
  return room.width() >= size.width() && room.height() >= size.height();
}

int Area(const QRect& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

// Beside the panel rather than past its corner: sharing rows with it on
// the sides left and right, columns above and below.
bool Level(const QRect& place, const QRect& panel, int side) {
  return side < 2 ? place.top() <= panel.bottom() && place.bottom() >= panel.top()
                  : place.left() <= panel.right() && place.right() >= panel.left();
}

// What is left of `room` once the others, with a gap around each, are taken
// out. A side is cut across its length (rows on the sides left and right,
// columns above and below), so a window beside another on the same side goes
// past it rather than into what little is left next to it.
void AddFreeParts(const Room& room, std::span<const QRect> others, std::vector<Room>& rooms) {
  if (!room.rect.isValid()) return;
  const bool rows = room.side < 2;
  const auto first = [rows](const QRect& r) { return rows ? r.top() : r.left(); };
  const auto last = [rows](const QRect& r) { return rows ? r.bottom() : r.right(); };
  std::vector<std::pair<int, int>> free{{first(room.rect), last(room.rect)}};
  for (const QRect& other : others) {
    const QRect taken = other.adjusted(-kGap, -kGap, kGap, kGap).intersected(room.rect);
    if (taken.isEmpty()) continue;
    std::vector<std::pair<int, int>> rest;
    for (const auto& [from, to] : free) {
      if (from < first(taken)) rest.emplace_back(from, std::min(to, first(taken) - 1));
      if (to > last(taken)) rest.emplace_back(std::max(from, last(taken) + 1), to);
    }
    free = std::move(rest);
  }
  for (const auto& [from, to] : free) {
    Room part = room;
    if (rows) {
      part.rect.setTop(from);
      part.rect.setBottom(to);
    } else {
      part.rect.setLeft(from);
      part.rect.setRight(to);
    }
    rooms.push_back(part);
  }
}

}  // namespace

QRect PlaceBesidePanel(const QRect& desktop, const QRect& panel, const QSize& wanted,
                       const QSize& smallest, std::span<const QRect> others) {
  const int left = desktop.left(), top = desktop.top();
  const int right = left + desktop.width(), bottom = top + desktop.height();
  const int panelLeft = panel.left(), panelTop = panel.top();
  const int panelRight = panelLeft + panel.width();
  const int panelBottom = panelTop + panel.height();
  const std::array<Room, 4> sides{{
      {QRect(QPoint(panelRight + kGap, top), QPoint(right - 1, bottom - 1)),
       QPoint(panelRight + kGap, panelTop), 0},
      {QRect(QPoint(left, top), QPoint(panelLeft - kGap - 1, bottom - 1)),
       QPoint(panelLeft - kGap - wanted.width(), panelTop), 1},
      {QRect(QPoint(left, panelBottom + kGap), QPoint(right - 1, bottom - 1)),
       QPoint(panelLeft, panelBottom + kGap), 2},
      {QRect(QPoint(left, top), QPoint(right - 1, panelTop - kGap - 1)),
       QPoint(panelLeft, panelTop - kGap - wanted.height()), 3},
  }};
  std::vector<Room> rooms;
  for (const Room& side : sides) AddFreeParts(side, others, rooms);

  // Level with the panel first, then by side, then as near as can be.
  std::optional<QRect> best;
  std::tuple<bool, int, int> bestRank;
  for (const Room& room : rooms) {
    if (!Holds(room.rect, wanted)) continue;
    const QRect place = Within(room.rect, wanted, room.near);
    const std::tuple rank{!Level(place, panel, room.side), room.side,
                          (place.topLeft() - room.near).manhattanLength()};
    if (!best || rank < bestRank) {
      best = place;
      bestRank = rank;
    }
  }
  if (best) return *best;

  // The most of the wanted size that a free part has room for.
  const Room* roomiest = nullptr;
  QSize fitted;
  for (const Room& room : rooms) {
    const QSize size = wanted.boundedTo(room.rect.size());
    if (!roomiest || Area(QRect(QPoint(), size)) > Area(QRect(QPoint(), fitted))) {
      roomiest = &room;
      fitted = size;
    }
  }
  if (roomiest && Holds(QRect(QPoint(), fitted), smallest)) {
    return Within(roomiest->rect, fitted, roomiest->near);
  }

  const QSize size = wanted.boundedTo(desktop.size());
  const std::array<QPoint, 4> corners{{{right - size.width(), top},
                                       {left, top},
                                       {right - size.width(), bottom - size.height()},
                                       {left, bottom - size.height()}}};
  const auto covered = [&](const QRect& place) {
    int ofOthers = 0;
    for (const QRect& other : others) ofOthers += Area(place.intersected(other));
    return std::pair{Area(place.intersected(panel)), ofOthers};
  };
  QRect corner(corners[0], size);
  for (const QPoint& at : corners) {
    if (covered(QRect(at, size)) < covered(corner)) corner = QRect(at, size);
  }
  return corner;
}
