// The window's keys: Space presses Start/Stop, Ctrl+C Copy, Ctrl+S Save and
// Ctrl+Q the power button, once per key and whichever control has the focus,
// even a button that would take Space for a click of its own.
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/app/PanelFixture.h"

namespace {

class PanelKeysTest : public PanelFixture {
 protected:
  void SetUp() override {
    // Save writes into the current directory; keep it out of the build tree.
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    PanelFixture::SetUp();
  }
  void TearDown() override {
    PanelFixture::TearDown();
    QDir::setCurrent(previous_);
  }

  QTemporaryDir dir_;
  QString previous_;
};

TEST_F(PanelKeysTest, EachKeyPressesItsButtonOnceWhereverTheFocusIs) {
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* button;
  };
  const Key keys[] = {{"Space", Qt::Key_Space, Qt::NoModifier, "SpeedButton1"},
                      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "SpeedButton4"},
                      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "SpeedButton5"},
                      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "SpeedButton2"}};
  // The track bars take the focus; the speed buttons never do, but a button
  // with the focus would read Space as its own click, so they are tried too.
  const char* const focused[] = {"TrackBar1", "TrackBar2", "SpeedButton1", "SpeedButton4", nullptr};
  const char* const buttons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                 "SpeedButton5", "SpeedButton6", "SpeedButton7"};
  for (const Key& key : keys) {
    for (const char* focus : focused) {
      SCOPED_TRACE(testing::Message()
                   << key.name << " with the focus on " << (focus ? focus : "nothing"));
      TearDown();
      SetUp();
      MainForm->show();
      MainForm->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
      QWidget* target = MainForm;
      if (focus) {
        target = MainForm->findChild<QWidget*>(focus);
        target->setFocus();
      } else if (QWidget* current = MainForm->focusWidget()) {
        current->clearFocus();
      }
      ASSERT_EQ(QApplication::focusWidget(), focus ? target : nullptr);
      std::vector<std::unique_ptr<QSignalSpy>> clicks;
      for (const char* button : buttons) {
        clicks.push_back(std::make_unique<QSignalSpy>(MainForm->findChild<QAbstractButton*>(button),
                                                      &QAbstractButton::clicked));
      }

      QTest::keyClick(target, key.key, key.modifiers);

      for (std::size_t b = 0; b < std::size(buttons); ++b) {
        EXPECT_EQ(clicks[b]->size(), buttons[b] == std::string(key.button) ? 1 : 0) << buttons[b];
      }
      EXPECT_EQ(MainForm->TrackBar1->value(), 0);
      EXPECT_EQ(MainForm->TrackBar2->value(), 0);
      EXPECT_EQ(Running, key.key == Qt::Key_Space ? 1 : 0);
      EXPECT_EQ(MainForm->isVisible(), key.key != Qt::Key_Q);
    }
  }
}

// Held down, Space presses Start/Stop once: the auto-repeated presses that
// follow are not a stream of starts and stops.
TEST_F(PanelKeysTest, HeldSpaceTogglesOnce) {
  MainForm->show();
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QWidget* bar = MainForm->TrackBar1;
  bar->setFocus();
  const QString space = QStringLiteral(" ");
  QTest::simulateEvent(bar, true, Qt::Key_Space, Qt::NoModifier, space, false);
  for (int repeat = 0; repeat < 3; ++repeat) {
    QTest::simulateEvent(bar, false, Qt::Key_Space, Qt::NoModifier, space, true);
    QTest::simulateEvent(bar, true, Qt::Key_Space, Qt::NoModifier, space, true);
  }
  QTest::simulateEvent(bar, false, Qt::Key_Space, Qt::NoModifier, space, false);
  EXPECT_EQ(Running, 1);
}

}  // namespace
