// The GoogleTest fixture of every test that needs Tarvisk's main window: the
// window harness made afresh for each test, the message boxes it shows
// collected in `boxes`, the blocks handled in full counted, the screen's
// menu at hand, and at the end a check that no memory block leaked or was
// released twice.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "app/TMainForm.h"
#include "platform/wavein/GlobalMemoryFaults.h"
#include "platform/wavein/WaveInTypes.h"
#include "tests/support/WindowHarness.h"

// Box texts in failure messages, in UTF-8.
inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
  return stream << text.toStdString();
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    blocksHandled = 0;
    liveBefore_ = globalmemory::LiveBlocks();
    harness_.emplace(Service(), WindowHarness::Hooks{[this](const ShownBox& box) {
                                                       boxes.push_back(box);
                                                       if (duringBox) duringBox();
                                                     },
                                                     [this](const TMessage& message) {
                                                       if (message.Msg == MM_WIM_DATA)
                                                         ++blocksHandled;
                                                     }});
  }

  void TearDown() override {
    if (!harness_) return;
    const WindowHarness::EndReport report = harness_->End();
    harness_.reset();
    EXPECT_EQ(report.leakedBlocks, 0) << "a block leaked";
    EXPECT_EQ(report.rejectedReleases, 0u) << "a block was released twice";
  }

  // The wave input service the window runs on; null keeps the current one.
  virtual WaveInService* Service() { return nullptr; }

  // Delivers every message posted to the window so far.
  void HandleMessages() { QCoreApplication::sendPostedEvents(MainForm); }
  void PressStartStop() { MainForm->SpeedButton1->click(); }
  // Right-clicks the middle of the screen, as the user opens its menu; the
  // menu that is up then, or null.
  QMenu* OpenScreenMenu() {
    const QPoint middle(MainForm->Image1->width() / 2, MainForm->Image1->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, middle,
                            MainForm->Image1->mapToGlobal(middle));
    QCoreApplication::sendEvent(MainForm->Image1, &click);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // Opens the screen's menu and gives its submenu of sound sources, or null;
  // CloseScreenMenu closes both.
  QMenu* OpenSourceMenu() {
    QMenu* menu = OpenScreenMenu();
    if (!menu) return nullptr;
    for (QAction* action : menu->actions()) {
      if (action->menu() && action->text() == QStringLiteral("Источник")) return action->menu();
    }
    CloseScreenMenu();
    return nullptr;
  }
  void CloseScreenMenu() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  // Right-clicks the screen and clicks the entry `text` of its menu or of a
  // submenu; the menu then closes. False when there is no such entry.
  bool ChooseInScreenMenu(const QString& text) {
    QMenu* menu = OpenScreenMenu();
    if (!menu) return false;
    QAction* entry = FindEntry(*menu, text);
    if (entry) entry->trigger();
    CloseScreenMenu();
    return entry != nullptr;
  }
  static QAction* FindEntry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->menu()) {
        if (QAction* inner = FindEntry(*action->menu(), text)) return inner;
      } else if (action->text() == text) {
        return action;
      }
    }
    return nullptr;
  }
  // Global-memory blocks that were live before the window was made.
  std::size_t LiveBlocksBefore() const { return liveBefore_; }

  std::vector<ShownBox> boxes;
  std::function<void()> duringBox;  // runs inside a box, as its own event loop would
  int blocksHandled = 0;            // MM_WIM_DATA notifications handled in full

 private:
  std::optional<WindowHarness> harness_;
  std::size_t liveBefore_ = 0;
};
