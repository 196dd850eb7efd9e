#include "platform/widgets/FrameOnDisplay.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <cstdlib>

#include "platform/wavein/BlockLatency.h"

void StampFrameOnDisplay(QObject* context) {
  BlockLatency::Program().Painted();
  // Queued: it runs after the paint event, whose end flushes the frame.
  QMetaObject::invokeMethod(
      context,
      [] {
        // The server answers in order, so the frame's requests are done
        // once this reply is back.
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
          xcb_connection_t* connection = x11->connection();
          std::free(
              xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        BlockLatency::Program().LogShown(BlockLatency::Clock::now());
      },
      Qt::QueuedConnection);
}
