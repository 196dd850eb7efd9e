// A window of fixed size that stays at its size whatever the window system
// asks of it.
//
// A Wayland compositor may ask even a window that said its size is fixed to
// be maximised, fullscreen or resized (weston has keys for the first two,
// and Qt's own window frame offers maximise on every window), and weston ends
// a client whose maximised window then draws at any other size than the one
// it was given. Qt 6.4 draws a window of fixed size at that size whatever it
// was configured to, and it may draw before any code of ours learns of the
// request, so no answer after the fact can save it. There the window keeps
// its size as the least it takes and no upper bound, draws at whatever size
// it is given, then at once asks to be normal again and goes back to its own
// size. Elsewhere nothing changes: an X window manager keeps the fixed size
// and never ends a client over it.
#pragma once

class QWidget;

// Holds `window`, a top-level widget whose minimum and maximum sizes are
// equal when it shows, at that size. Call it before the window shows.
void HoldFixedSize(QWidget* window);
