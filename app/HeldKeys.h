// Keys that act once per press, however long they are held: the window's
// keys, whose actions switch something on and off or open a window. Their
// held repeats are dropped before any shortcut or menu entry sees them, in
// every window of the program.
#pragma once

#include <QObject>
#include <QtGlobal>
#include <unordered_map>

class QKeyEvent;

class HeldKeys : public QObject {
 public:
  // Watches the application's key events while it lives.
  explicit HeldKeys(QObject* owner);

  // `key` (a Qt::Key, whatever the modifiers) acts once per press from now on.
  void Add(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether a press is the key's repeat rather than a new press.
  bool Repeats(const QKeyEvent& press) const;

  // Each key added, with the time of its last release (0: none seen).
  std::unordered_map<int, quint64> releasedAt_;
};
