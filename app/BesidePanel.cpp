#include "app/BesidePanel.h"

#include <QScreen>
#include <QWidget>
#include <vector>

#include "app/WindowPlace.h"

namespace {

QMargins FrameOf(const QWidget& window) {
  const QRect inner = window.geometry(), outer = window.frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace

void MoveBesidePanel(QWidget& window, const QSize& smallest) {
  const QWidget* panel = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  const QScreen* screen = panel ? panel->screen() : nullptr;
  if (!screen) return;
  // A window's frame is known once it has been shown; until then the
  // window manager is taken to frame it as it framed the panel.
  const QMargins own = FrameOf(window);
  const QMargins frame = own.isNull() ? FrameOf(*panel) : own;
  std::vector<QRect> others;
  for (const QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const Qt::WindowType type = other->windowType();
    if (other != &window && other->isVisible() && (type == Qt::Window || type == Qt::Tool)) {
      others.push_back(other->frameGeometry());
    }
  }
  const QRect place =
      PlaceBesidePanel(screen->availableGeometry(), panel->frameGeometry(),
                       window.size().grownBy(frame), smallest.grownBy(frame), others);
  window.resize(place.size().shrunkBy(frame));
  window.move(place.topLeft());  // where the frame's corner goes
}
