// Measuring only (BlockLatency): tells the program's probe when the frame
// being painted has reached the display.
#pragma once

class QObject;

// Window thread, from a paint event. Qt flushes the painted frame to the
// window system after the paint; once that is done, a round trip to the X
// server makes sure the server has put it on screen. Without X (Wayland,
// offscreen), the frame counts as shown once flushed.
void StampFrameOnDisplay(QObject* context);
