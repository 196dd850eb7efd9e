#include "platform/widgets/FixedSize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates kCompositorSized = Qt::WindowMaximized | Qt::WindowFullScreen;

class FixedSizeHolder : public QObject {
 public:
  explicit FixedSizeHolder(QWidget* window) : QObject(window), window_(window) {
    // weston drops a request to leave a state that it has configured but
    // the window has not yet drawn in, so the request is repeated until the
    // state is left; a compositor that never lets go (a kiosk keeps every
    // window fullscreen) is asked for a second at most.
    retry_.setInterval(50);
    connect(&retry_, &QTimer::timeout, this, [this] {
      if (++retries_ > 20) {
        retry_.stop();
        return;
      }
      AskForNormal();
    });
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShowToParent:
        // After the window's own show handling, which may fix its size.
        Release();
        break;
      case QEvent::LayoutRequest:
        // A message box fixes its size again when it lays itself out, after
        // this filter.
        QMetaObject::invokeMethod(this, &FixedSizeHolder::Release, Qt::QueuedConnection);
        break;
      case QEvent::WindowStateChange:
        // A spontaneous change is the compositor's: the state the window is
        // now drawn in.
        if (!event->spontaneous() || !held_.isValid()) break;
        if (window_->windowState() & kCompositorSized) {
          retries_ = 0;
          retry_.start();
          AskForNormal();
        } else {
          retry_.stop();
          Restore();
        }
        break;
      case QEvent::Resize:
        if (held_.isValid() && !(window_->windowState() & kCompositorSized)) Restore();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A fixed size becomes the size held, with no upper bound left for the
  // compositor's requests to run into.
  void Release() {
    if (window_->minimumSize() != window_->maximumSize()) return;
    held_ = window_->minimumSize();
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // Through the window system's window, not the widget: the widget goes on
  // telling the state the compositor gave until the compositor changes it.
  void AskForNormal() {
    if (QWindow* handle = window_->windowHandle()) handle->setWindowStates(Qt::WindowNoState);
  }
  void Restore() {
    if (window_->size() != held_) window_->resize(held_);
  }

  QWidget* window_;
  QSize held_;  // invalid until the window shows at a fixed size
  QTimer retry_;
  int retries_ = 0;
};

}  // namespace

void HoldFixedSize(QWidget* window) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  new FixedSizeHolder(window);
}
