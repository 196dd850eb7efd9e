// Where the program's small windows (the help, the readouts) open: beside
// the instrument, so the screen and the controls stay in sight, and clear
// of each other.
#pragma once

#include <QRect>
#include <QSize>
#include <span>

// The frame of a window of `wanted` size on `desktop` (the screen's free
// area) next to `panel` (the instrument's frame) and clear of `others` (the
// frames of the program's other windows): right of the panel, else left,
// below or above it, in that order, where it stands level with the panel if
// any side allows that. Where no side has room for that size, on the side
// with the most room, made smaller, if it can be at least `smallest` there;
// else at a corner of the desktop, covering as little of the panel, and then
// of the others, as it can.
QRect PlaceBesidePanel(const QRect& desktop, const QRect& panel, const QSize& wanted,
                       const QSize& smallest, std::span<const QRect> others);
