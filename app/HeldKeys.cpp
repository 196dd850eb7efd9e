#include "app/HeldKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

HeldKeys::HeldKeys(QObject* owner) : QObject(owner) {
  QCoreApplication::instance()->installEventFilter(this);
}

void HeldKeys::Add(int key) { releasedAt_.emplace(key, 0); }

// A held key repeats as a release and a press at the same moment. Qt marks
// the pair as a repeat only when it can tell: under X11 it looks for the
// press as it reads the release, and misses it whenever the press has not
// arrived yet, so some repeats come unmarked. The time tells them apart: no
// hand releases and presses a key again within the same millisecond. Events
// a program makes itself carry no time (0), and are told by the mark alone.
bool HeldKeys::Repeats(const QKeyEvent& press) const {
  const auto released = releasedAt_.find(press.key());
  if (released == releasedAt_.end()) return false;
  return press.isAutoRepeat() || (press.timestamp() != 0 && press.timestamp() == released->second);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease: {
      const auto* release = static_cast<const QKeyEvent*>(event);
      const auto key = releasedAt_.find(release->key());
      if (key != releasedAt_.end()) key->second = release->timestamp();
      break;
    }
    // A press is first offered to the focused widget as a shortcut override,
    // then, unless the widget took it, tried as a shortcut; failing that it
    // is delivered. An accepted override keeps a repeat from the shortcuts,
    // and the press that follows goes nowhere.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      if (Repeats(*static_cast<const QKeyEvent*>(event))) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
