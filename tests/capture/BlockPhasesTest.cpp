// The block handler with the instrument's functions on, on the scripted
// service: the trigger's buffer and its reopen, the samples a triggered
// trace shows, the decibel scale's rows, and the peaks held over blocks.
#include <QImage>
#include <QSettings>
#include <QSlider>
#include <cmath>
#include <numbers>
#include <set>

#include "display/PeakDots.h"
#include "tests/capture/CaptureFixture.h"

namespace {

const QString kTrigger = QStringLiteral("Синхронизация");
const QString kDecibels = QStringLiteral("Спектр в дБ");
const QString kPeakHold = QStringLiteral("Удержание пиков");

// `count` samples of a sine of `period` samples, `amplitude` at its crest,
// starting `phase` samples into its cycle.
std::vector<std::int16_t> Sine(std::size_t count, double period, double amplitude,
                               double phase = 0) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * (i + phase) / period)));
  }
  return samples;
}

class BlockPhasesTest : public CaptureFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    CaptureFixture::SetUp();
    // Step 1: no reopen follows the first block.
    MainForm->TrackBar2->setValue(1);
  }

  int Opens() const {
    int opens = 0;
    for (const auto& call : sound.Calls()) opens += call.op == "Open";
    return opens;
  }
  // The device returns `samples`, and the window handles what is posted.
  void Block(const std::vector<std::int16_t>& samples) {
    ASSERT_TRUE(sound.CompleteBuffer(samples));
    HandleMessages();
  }
  QImage Shows(const std::vector<std::int16_t>& samples) {
    Block(samples);
    return MainForm->Image1->Picture().copy();
  }
  // Where the shown samples start in the capture.
  std::ptrdiff_t ShownFrom() const { return BlockSamples - SampleData; }

  // The topmost row of `column` inside the frame drawn in `color`, or -1.
  static int TopRow(const QImage& picture, int column, std::uint32_t color) {
    for (int y = 1; y < picture.height() - 1; ++y) {
      if (picture.pixel(column, y) == PixelFromColor(color)) return y;
    }
    return -1;
  }
};

TEST_F(BlockPhasesTest, TriggerTakesEffectAtTheNextBlockLikeATimeBase) {
  PressStartStop();
  Block(std::vector<std::int16_t>(256));
  ASSERT_EQ(Opens(), 1);
  EXPECT_EQ(WaveHeader->dwBufferLength, 512u) << "the trigger off: one screen";

  ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
  EXPECT_EQ(Opens(), 1) << "the block in progress goes on";
  Block(std::vector<std::int16_t>(256));
  EXPECT_EQ(Opens(), 2);
  EXPECT_EQ(WaveHeader->dwBufferLength, 1024u) << "two screens in one buffer";
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 32000u) << "at the same rate";
  HandleMessages();  // the buffer the reopen's reset handed back
  Block(std::vector<std::int16_t>(512));
  EXPECT_EQ(Opens(), 2) << "once only";

  // On and off again before the block completes: no reopen.
  ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
  ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
  Block(std::vector<std::int16_t>(512));
  EXPECT_EQ(Opens(), 2);

  ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
  Block(std::vector<std::int16_t>(512));
  EXPECT_EQ(Opens(), 3);
  EXPECT_EQ(WaveHeader->dwBufferLength, 512u);
  EXPECT_EQ(Running, 1);
  EXPECT_TRUE(boxes.empty());
}

// A wave of 64 samples a period, captured at every phase: triggered, every
// picture is the same and starts just past the upward crossing of the zero
// line; free-running, each phase gives its own picture.
TEST_F(BlockPhasesTest, TriggeredPicturesHoldStillAtEveryPhase) {
  MainForm->TrackBar1->setValue(1);  // 20000 at the edge
  for (const bool triggered : {true, false}) {
    SCOPED_TRACE(triggered ? "triggered" : "free-running");
    RequestedTrigger = triggered ? 1 : 0;
    PressStartStop();
    std::set<std::vector<std::uint32_t>> pictures;
    for (int phase = 0; phase < 64; ++phase) {
      const QImage picture = Shows(Sine(triggered ? 512 : 256, 64, 12000, phase));
      const auto* pixels = reinterpret_cast<const std::uint32_t*>(picture.constBits());
      pictures.emplace(pixels, pixels + picture.sizeInBytes() / 4);
      if (triggered) {
        ASSERT_GT(ShownFrom(), 0);
        EXPECT_GT(BlockSamples[0], 0) << "phase " << phase;
        EXPECT_LE(BlockSamples[-1], 0) << "phase " << phase;
      }
    }
    EXPECT_EQ(pictures.size(), triggered ? 1u : 64u);
    PressStartStop();
    HandleMessages();
  }
}

TEST_F(BlockPhasesTest, WithoutAnUpwardCrossingTheNewestSamplesRunFree) {
  RequestedTrigger = 1;
  PressStartStop();
  // At the least gain the trigger arms 2000 below the zero line.
  const std::vector<std::int16_t> captures[] = {
      std::vector<std::int16_t>(512),         // silence
      std::vector<std::int16_t>(512, -5000),  // DC
      Sine(512, 64, 1900),                    // a wave that never reaches the margin
      Sine(512, 4096, 10000, 1024),           // a period longer than the search: falling
  };
  for (const auto& capture : captures) {
    const int before = blocksHandled;
    Block(capture);
    EXPECT_EQ(blocksHandled, before + 1) << "the screen never waits for a trigger";
    EXPECT_EQ(ShownFrom(), 256);
  }
  Block(Sine(512, 64, 2100));
  EXPECT_LT(ShownFrom(), 256) << "just over the margin fires";
}

TEST_F(BlockPhasesTest, TriggeredSpectrumShowsTheNewestSamples) {
  RequestedTrigger = 1;
  MainForm->TrackBar1->setValue(2);
  MainForm->SpeedButton7->click();
  PressStartStop();
  // The older half holds a tone of bin 64, the newer one of bin 32.
  std::vector<std::int16_t> capture = Sine(256, 16, 8000);
  const auto newer = Sine(256, 32, 8000);
  capture.insert(capture.end(), newer.begin(), newer.end());
  const QImage picture = Shows(capture);
  EXPECT_EQ(ShownFrom(), 256);
  EXPECT_LT(TopRow(picture, 32, TraceColor), 110);
  EXPECT_GT(TopRow(picture, 64, TraceColor), 160);
}

// A trigger capture is two screens and the spectrum shows the newer one; a
// sound in the older one alone is held all the same, on either scale. The
// older screen is turned into a spectrum for the held peaks, not drawn.
TEST_F(BlockPhasesTest, PeakHoldSeesTheWholeTriggerCapture) {
  RequestedTrigger = 1;
  MainForm->TrackBar1->setValue(2);
  MainForm->SpeedButton7->click();
  ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
  PressStartStop();
  struct Case {
    const char* name;
    std::size_t from;  // where in the capture the burst of bin 64 starts
    std::size_t length;
  };
  const Case cases[] = {
      {"the whole older screen", 0, 256},
      {"a burst of 64 samples at the capture's start", 0, 64},
      {"a burst of 64 samples just before the shown screen", 192, 64},
  };
  for (const bool decibels : {false, true}) {
    if (decibels) {
      ASSERT_TRUE(ChooseInScreenMenu(kDecibels));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (decibels ? ", decibels" : ", linear"));
      ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Сбросить пики")));
      // The newer screen holds a steady tone of bin 32.
      std::vector<std::int16_t> capture = Sine(512, 32, 8000, 0);
      std::fill(capture.begin(), capture.begin() + 256, std::int16_t{0});
      const auto burst = Sine(c.length, 16, 16000);
      std::copy(burst.begin(), burst.end(), capture.begin() + static_cast<std::ptrdiff_t>(c.from));
      const QImage picture = Shows(capture);
      ASSERT_EQ(ShownFrom(), 256);
      // Rows above 150 are well off the zero row. On the zero row the trace
      // may be under a dot.
      const int burstTrace = TopRow(picture, 64, TraceColor);
      EXPECT_TRUE(burstTrace == -1 || burstTrace > 150) << "the burst is shown at " << burstTrace;
      EXPECT_LT(TopRow(picture, 32, TraceColor), 150) << "the newer screen is";
      EXPECT_LT(TopRow(picture, 64, PeakHoldColor), 150) << "but the burst's peak is held";
      EXPECT_LT(TopRow(picture, 32, PeakHoldColor), 150) << "and the shown tone's";
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// What the device recorded between two blocks, which no block holds, is
// held too, with the trigger on or off: a burst anywhere among the samples
// between, and none held twice or from before peak hold was switched on.
TEST_F(BlockPhasesTest, PeakHoldSeesTheSamplesBetweenBlocks) {
  MainForm->TrackBar1->setValue(2);
  MainForm->SpeedButton7->click();
  PressStartStop();
  struct Case {
    const char* name;
    bool trigger;
    std::size_t between;  // samples recorded between the blocks
    std::size_t from;     // where among them the burst of bin 64 starts
  };
  const Case cases[] = {
      {"a screen between, the burst at its start", false, 256, 0},
      {"90 between, the burst in all of them", false, 90, 0},
      {"a long stall, the burst at its start", false, 5000, 0},
      {"the trigger on, the burst last before the block", true, 300, 236},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (RequestedTrigger != (c.trigger ? 1 : 0)) {
      ASSERT_TRUE(ChooseInScreenMenu(kTrigger));
      Block(std::vector<std::int16_t>(WaveHeader->dwBufferLength / 2));  // reopens
      HandleMessages();
    }
    const std::size_t capture = WaveHeader->dwBufferLength / 2;
    // A burst before peak hold is on is not held when it comes on.
    std::vector<std::int16_t> before(c.between, 0);
    const auto burst = Sine(std::min<std::size_t>(64, c.between - c.from), 16, 16000);
    std::copy(burst.begin(), burst.end(), before.begin() + static_cast<std::ptrdiff_t>(c.from));
    ASSERT_TRUE(sound.RecordBetweenBuffers(before));
    Block(std::vector<std::int16_t>(capture));
    ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
    EXPECT_GT(TopRow(Shows(Sine(capture, 32, 8000)), 64, PeakHoldColor), 150)
        << "a burst from before peak hold was on";
    ASSERT_TRUE(sound.RecordBetweenBuffers(before));
    const QImage picture = Shows(Sine(capture, 32, 8000));
    EXPECT_LT(TopRow(picture, 64, PeakHoldColor), 150) << "the burst between the blocks is held";
    EXPECT_LT(TopRow(picture, 32, PeakHoldColor), 150) << "and the shown tone";
    EXPECT_GT(TopRow(picture, 64, TraceColor), 150) << "but not shown";
    ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
  }
  EXPECT_TRUE(boxes.empty());
}

// Levels below 0 dBFS, down from the top row in proportion; silence on the
// zero row. The gain track bar sets the depth: 20 dB at its top, 5 dB more
// a step, 120 at its bottom.
TEST_F(BlockPhasesTest, DecibelScalePlacesLevelsByTheGainsDepth) {
  MainForm->SpeedButton7->click();
  ASSERT_TRUE(ChooseInScreenMenu(kDecibels));
  PressStartStop();
  struct Case {
    int gainPosition;
    double amplitude;
    int row;  // of column 32's peak
  };
  const Case cases[] = {
      {0, 29205, 8},   // -1.0 dBFS: 1 / 20 * 167 = 8.4
      {0, 16384, 50},  // 6.02 / 20 * 167 = 50.3
      {20, 16384, 8},  // 6.02 / 120 * 167 = 8.4
      {20, 164, 64},   // -46.0 dBFS: 46.0 / 120 * 167 = 64.0
      {10, 164, 109},  // at 70 dB: 46.0 / 70 * 167 = 109.8
      {0, 0, 167},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gainPosition << ", amplitude " << c.amplitude);
    MainForm->TrackBar1->setValue(c.gainPosition);
    const QImage picture = Shows(Sine(256, 32, c.amplitude));
    EXPECT_EQ(TopRow(picture, 32, TraceColor), c.row);
  }
}

TEST_F(BlockPhasesTest, PeakHoldKeepsTheHighestOfEveryBlockUntilResetOrAChange) {
  sound.SetSources({{"mic", "Microphone"}});
  MainForm->TrackBar1->setValue(2);  // 10000: a tone of 8000 peaks at row 100
  MainForm->SpeedButton7->click();
  PressStartStop();
  const auto low = Sine(256, 32, 8000);   // bin 32
  const auto high = Sine(256, 16, 8000);  // bin 64
  QImage picture = Shows(low);
  EXPECT_EQ(TopRow(Shows(high), 32, PeakHoldColor), -1) << "nothing held while it is off";

  ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
  Block(low);
  picture = Shows(high);
  EXPECT_EQ(TopRow(picture, 32, PeakHoldColor), 100) << "the tone that has gone";
  EXPECT_EQ(TopRow(picture, 64, PeakHoldColor), 100) << "the tone now";
  EXPECT_GT(TopRow(picture, 32, TraceColor), 150) << "drawn over the live trace";

  const std::pair<const char*, std::function<void()>> resets[] = {
      {"R", [this] { ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Сбросить пики"))); }},
      {"gain", [] { MainForm->TrackBar1->setValue(3); }},
      {"decibels", [this] { ASSERT_TRUE(ChooseInScreenMenu(kDecibels)); }},
      {"time base", [] { MainForm->TrackBar2->setValue(2); }},
      {"source", [this] { ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Microphone"))); }},
      {"peak hold off and on",
       [this] {
         ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
         ASSERT_TRUE(ChooseInScreenMenu(kPeakHold));
       }},
  };
  for (const auto& [name, change] : resets) {
    SCOPED_TRACE(name);
    Block(low);
    Block(high);
    ASSERT_GT(TopRow(MainForm->Image1->Picture(), 32, PeakHoldColor), -1);
    ASSERT_LT(TopRow(MainForm->Image1->Picture(), 32, PeakHoldColor), 150);
    change();
    Block(high);
    HandleMessages();  // a reopen's returned buffer
    picture = Shows(high);
    EXPECT_GT(TopRow(picture, 32, PeakHoldColor), 150) << "let go";
    EXPECT_NE(TopRow(picture, 64, PeakHoldColor), -1) << "held afresh";
  }

  // A block in the oscilloscope lets the peaks go too.
  Block(low);
  MainForm->SpeedButton7->click();
  Block(high);
  MainForm->SpeedButton7->click();
  EXPECT_GT(TopRow(Shows(high), 32, PeakHoldColor), 150) << "the mode changed";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
