// The time base and trigger in the window, on the scripted service: the
// screen at a span is the span renderer's picture of the samples played,
// the ruler follows the span, normal mode says "Ожидание" while it waits,
// and a single shot stops capture with the click at the trigger point.
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <cmath>
#include <numbers>
#include <random>

#include "app/menus/InstrumentMenu.h"
#include "display/Row.h"
#include "display/SpanCaptions.h"
#include "display/SpanRenderer.h"
#include "display/TraceRenderer.h"
#include "display/TriggerMark.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/support/Picture.h"

namespace {

class ScopeWindowTest : public CaptureFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    CaptureFixture::SetUp();
    MainForm->TrackBar2->setValue(1);  // 32000 samples/s
  }

  // Starts capture and plays `samples` through the device's buffers, each
  // block handled as it comes; what was played since the Start is kept.
  void Start() {
    PressStartStop();
    played.clear();
  }
  void Play(const std::vector<std::int16_t>& samples) {
    const auto block = static_cast<std::size_t>(BlockBytes) / sizeof(std::int16_t);
    for (std::size_t at = 0; at + block <= samples.size() && Running == 1; at += block) {
      const std::span<const std::int16_t> part(samples.data() + at, block);
      ASSERT_TRUE(sound.CompleteBuffer(part));
      played.insert(played.end(), part.begin(), part.end());
      HandleMessages();
    }
  }
  // The screen as the span renderer draws `samples` on a span of `span`.
  static testing::AssertionResult ScreenIs(std::span<const std::int16_t> samples, std::size_t span,
                                           std::int32_t level = 0) {
    Picture expected(256, 177);
    expected.canvas.Pen.Color = TraceColor;
    expected.canvas.Brush.Color = ScreenColor;
    ClearScreen(expected.canvas);
    const float scale = OscilloscopeScale(177);
    DrawSpan(expected.canvas, samples, span, GainDivisor, scale, LinesMode);
    if (level != 0) DrawTriggerMark(expected.canvas, level, GainDivisor, scale, TriggerMarkColor);
    const QImage screen = MainForm->Image1->Picture();
    return PictureIs(expected.canvas,
                     [&](int x, int y) { return ColorFromPixel(screen.pixel(x, y)); });
  }
  // Where `shown` lies in what was played, or -1.
  std::ptrdiff_t Within(std::span<const std::int16_t> shown) const {
    const auto at = std::search(played.begin(), played.end(), shown.begin(), shown.end());
    return at == played.end() ? -1 : at - played.begin();
  }
  QLabel* Note() const {
    for (QLabel* label : MainForm->findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("Ожидание")) return label;
    }
    return nullptr;
  }

  std::vector<std::int16_t> played;
};

std::vector<std::int16_t> Tone(std::size_t count, double period, double amplitude,
                               std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 200);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * static_cast<double>(i) / period) +
                    noise(random)));
  }
  return samples;
}

// Untriggered, every span shows the newest samples played, right-aligned
// while fewer have been played, and the ruler reads the span.
TEST_F(ScopeWindowTest, ASpanShowsTheNewestSamplesPlayedByColumns) {
  const struct {
    const char* entry;
    std::size_t samples;  // at 32000/s
    const char* unit;
  } spans[] = {{"10 мс", 320, "время, мс"},
               {"50 мс", 1600, "время, мс"},
               {"500 мс", 16000, "время, мс"},
               {"2 с", 64000, "время, с"}};
  for (const auto& span : spans) {
    SCOPED_TRACE(span.entry);
    ASSERT_TRUE(ChooseInScreenMenu(QString::fromUtf8(span.entry)));
    const RulerCaptions ruler = SpanRuler(MainForm->Scope().SpanMs(), 256, 32000);
    EXPECT_EQ(MainForm->Label12->text().toStdString(), span.unit);
    EXPECT_EQ(MainForm->Label11->text().toStdString(), ruler.values[4]);
    Start();
    const auto tone = Tone(span.samples + 3000, 77.7, 9000, 3);
    Play(std::vector<std::int16_t>(tone.begin(), tone.begin() + 1024));
    EXPECT_TRUE(ScreenIs(played, span.samples)) << "fewer than the span, right-aligned";
    Play(tone);
    const std::span<const std::int16_t> newest(played.end() - span.samples, played.end());
    EXPECT_TRUE(std::ranges::equal(MainForm->Scope().Picture(), newest));
    EXPECT_TRUE(ScreenIs(newest, span.samples));
    PressStartStop();
  }
}

// The trigger's level, slope and position: the screen is a stretch of what
// was played whose trigger point, at its place, crosses the level in the
// slope's direction, with as much time before it as the position says.
TEST_F(ScopeWindowTest, TriggerSettingsPlaceTheCrossing) {
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Синхронизация")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("50 мс")));
  const struct {
    const char* slope;
    const char* position;
    std::int32_t level;
    std::size_t before;  // of 1600 samples
  } cases[] = {{"Нарастающий", "0 %", 4000, 0},
               {"Спадающий", "10 %", -3000, 160},
               {"Спадающий", "50 %", 0, 800},
               {"Нарастающий", "50 %", 7000, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slope << " " << c.position << " " << c.level);
    ASSERT_TRUE(ChooseInScreenMenu(QString::fromUtf8(c.slope)));
    ASSERT_TRUE(ChooseInScreenMenu(QString::fromUtf8(c.position)));
    ChooseTriggerLevel(c.level);
    Start();
    Play(Tone(8000, 321.3, 10000, 9));
    const std::span<const std::int16_t> shown = MainForm->Scope().Picture();
    ASSERT_EQ(shown.size(), 1600u);
    const std::ptrdiff_t from = Within(shown);
    ASSERT_GT(from, 0) << "a stretch of what was played";
    const bool rising = std::string_view(c.slope) == "Нарастающий";
    const std::int16_t at = shown[c.before];
    const std::int16_t previous = played[static_cast<std::size_t>(from) + c.before - 1];
    EXPECT_TRUE(rising ? at > c.level : at < c.level) << at;
    EXPECT_TRUE(rising ? previous <= c.level : previous >= c.level) << previous;
    EXPECT_TRUE(ScreenIs(shown, 1600, c.level));
    PressStartStop();
  }
}

// Normal mode keeps the last sweep through silence and says it waits; auto
// runs free; a signal ends the wait.
TEST_F(ScopeWindowTest, NormalModeWaitsKeepingTheLastPicture) {
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Синхронизация")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("10 мс")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Ждущий")));
  ASSERT_TRUE(Note());
  Start();
  Play(Tone(4096, 100, 10000, 1));
  EXPECT_FALSE(Note()->isVisible());
  Play(std::vector<std::int16_t>(2048));  // the last sweeps complete
  const std::vector<std::int16_t> last(MainForm->Scope().Picture().begin(),
                                       MainForm->Scope().Picture().end());
  const QImage before = MainForm->Image1->Picture().copy();
  Play(std::vector<std::int16_t>(2048));
  EXPECT_TRUE(Note()->isVisibleTo(MainForm)) << "Ожидание";
  EXPECT_TRUE(std::ranges::equal(MainForm->Scope().Picture(), last));
  EXPECT_EQ(MainForm->Image1->Picture(), before);
  Play(Tone(2048, 100, 10000, 2));
  EXPECT_FALSE(Note()->isVisibleTo(MainForm));

  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Авто")));
  Play(std::vector<std::int16_t>(4096));
  EXPECT_FALSE(Note()->isVisibleTo(MainForm));
  EXPECT_TRUE(ScreenIs(std::vector<std::int16_t>(320), 320)) << "running free";
}

// Single shot: a click after silence is shown at the trigger point and
// capture stops; Start arms it again. Every time, wherever the click falls
// in the buffers.
TEST_F(ScopeWindowTest, SingleShotShowsTheClickAtTheTriggerPointEveryTime) {
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Синхронизация")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("20 мс")));  // 640 samples
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("10 %")));   // 64 before
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Однократный")));
  // Silence arms a level of 1000 from a gain whose hysteresis is 125.
  MainForm->TrackBar1->setValue(4);
  ChooseTriggerLevel(1000);
  for (const std::size_t silence : {100u, 777u, 2048u, 5001u}) {
    SCOPED_TRACE(silence);
    std::vector<std::int16_t> signal(silence + 4096);
    std::fill_n(signal.begin() + static_cast<std::ptrdiff_t>(silence), 30, std::int16_t{12000});
    Start();
    // Whole buffers of silence first.
    const auto split = static_cast<std::ptrdiff_t>(silence / (BlockBytes / 2) *
                                                   static_cast<std::size_t>(BlockBytes / 2));
    Play(std::vector<std::int16_t>(signal.begin(), signal.begin() + split));
    EXPECT_EQ(Running, 1);
    EXPECT_EQ(Note()->isVisibleTo(MainForm), !played.empty()) << "armed, waiting";
    Play(std::vector<std::int16_t>(signal.begin() + split, signal.end()));
    EXPECT_EQ(Running, 0) << "capture stopped at the shot";
    const std::span<const std::int16_t> shown = MainForm->Scope().Picture();
    ASSERT_EQ(shown.size(), 640u);
    EXPECT_EQ(shown[63], 0);
    EXPECT_EQ(shown[64], 12000);
    EXPECT_EQ(Within(shown), static_cast<std::ptrdiff_t>(silence) - 64);
    EXPECT_TRUE(ScreenIs(shown, 640, 1000));
    EXPECT_FALSE(Note()->isVisibleTo(MainForm));
  }
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
