// Where the help window opens: beside the instrument, so the screen and the
// controls it explains stay in sight.
#pragma once

#include <QRect>
#include <QSize>

// The help window's frame on `desktop` (the screen's free area) next to
// `instrument` (the panel's frame), at the `wanted` size: right of the panel,
// else left, below or above it. Where no side has room for that size, on the
// side with the most room, made smaller, if it can be at least 320 x 240 there;
// else at a corner of the desktop, covering as little of the panel as it can.
QRect PlaceHelp(const QRect& desktop, const QRect& instrument, const QSize& wanted);
