// Opens a window of the panel's (the help, the readouts) beside the panel,
// where the window system lets a program place its windows (not under
// Wayland, where the compositor does).
#pragma once

class QSize;
class QWidget;

// Moves `window`, whose parent is the panel, beside the panel and clear of
// the panel's other windows that are shown; at its own size, or where there
// is no room for that, smaller, down to `smallest`. Called each time before
// the window is shown: where it was last is no guide, since the panel may
// have moved there meanwhile.
void MoveBesidePanel(QWidget& window, const QSize& smallest);
