// The analyser inside the program, on the scripted service: the screen is
// what the pure functions make of the device's history for every window and
// axis, the design's picture comes back with the design's settings, bad
// input draws a clear picture, a quiet tone beside a loud one and mains hum
// stand out, held peaks hold what is shown, and the ruler follows the axis.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "analysis/BinPowers.h"
#include "analysis/SpectrumWindow.h"
#include "analysis/fft/LongTransform.h"
#include "display/Decibels.h"
#include "display/LinearLevels.h"
#include "display/Row.h"
#include "display/TraceRenderer.h"
#include "display/axes/ColumnMap.h"
#include "display/axes/SpectrumRuler.h"
#include "tests/capture/CaptureFixture.h"

namespace {

constexpr int kColumns = 256;
constexpr std::size_t kBlock = 256;

// A sum of sines, each (hz, dBFS), rounded to 16 bits, from sample `first`
// on at `rateHz`.
std::vector<std::int16_t> Tones(std::size_t count, std::uint64_t first, std::uint32_t rateHz,
                                std::vector<std::pair<double, double>> tones) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    double x = 0;
    const double t = static_cast<double>(first + i) / rateHz;
    for (const auto& [hz, dbfs] : tones) {
      x += 32768 * std::pow(10.0, dbfs / 20) * std::sin(2 * std::numbers::pi * hz * t + 0.3);
    }
    samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(x), -32768L, 32767L));
  }
  return samples;
}

class AnalyserTest : public CaptureFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    CaptureFixture::SetUp();
  }

  // Starts capture at time-base step `step`, in spectrum mode, on the
  // decibel scale when `decibels`, and lets the first block's reopen pass,
  // so that the history starts with the blocks the test plays.
  void Start(int step, bool decibels = true) {
    MainForm->TrackBar2->setValue(step);
    MainForm->SpeedButton7->click();
    DecibelMode = decibels ? 1 : 0;
    PressStartStop();
    ASSERT_TRUE(sound.CompleteBuffer(std::vector<std::int16_t>(kBlock)));
    HandleMessages();
    HandleMessages();
    played.clear();
  }
  std::uint32_t Rate() const { return SampleRate; }

  // The device returns the next `blocks` blocks of `tones`, going on from
  // the samples played so far, and the window handles each.
  void Play(std::size_t blocks, const std::vector<std::pair<double, double>>& tones) {
    for (std::size_t b = 0; b < blocks; ++b) {
      const auto block = Tones(kBlock, played.size(), Rate(), tones);
      PlaySamples(block);
    }
  }
  void PlaySamples(const std::vector<std::int16_t>& block) {
    played.insert(played.end(), block.begin(), block.end());
    ASSERT_TRUE(sound.CompleteBuffer(block));
    HandleMessages();
  }
  QImage Screen() { return MainForm->Image1->Picture().copy(); }

  // The bins' levels the pure functions make of the newest `length`
  // samples played (the newest block padded to 1024 points at 256).
  std::vector<double> ExpectedBins(const SpectrumSettings& settings) const {
    const std::size_t length = settings.Length();
    const std::size_t points = std::max(length, kBlockPoints);
    std::vector<double> window(length);
    FillSpectrumWindow(settings.Window(), window);
    LongTransform transform(points);
    const std::span<double> input = transform.Input();
    std::fill(input.begin(), input.end(), 0.0);
    const std::size_t from = played.size() - length;
    for (std::size_t n = 0; n < length; ++n) input[n] = played[from + n] * window[n];
    const auto bins = transform.Run();
    std::vector<double> power(bins.size());
    BinPowers(bins, WindowSum(window), power);
    std::vector<double> levels(bins.size());
    PowerLevels(power, levels);
    return levels;
  }
  // The columns' levels made of those bins.
  std::vector<double> ExpectedLevels(const SpectrumSettings& settings) const {
    const std::size_t points = std::max(settings.Length(), kBlockPoints);
    const ColumnMap map(settings.Axis(), Rate(), points, kColumns);
    std::vector<double> columns(kColumns);
    map.Map(ExpectedBins(settings), columns);
    return columns;
  }
  // The screen the design's renderer draws for those levels.
  QImage ExpectedScreen(const std::vector<double>& levels) const {
    std::vector<std::int16_t> values(levels.size());
    const float scale = SpectrumScale(ScreenHeight);
    std::uint32_t gain = GainDivisor;
    if (DecibelMode == 1) {
      DecibelFrameOfLevels(levels, DecibelDepth(MainForm->TrackBar1->value()), scale, values);
      gain = kDecibelGainDivisor;
    } else {
      LinearFrameOfLevels(levels, values);
    }
    QImage picture(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    TCanvas canvas(reinterpret_cast<std::uint32_t*>(picture.bits()), picture.width(),
                   picture.height(), static_cast<int>(picture.bytesPerLine() / 4));
    canvas.Pen.Color = TraceColor;
    canvas.Brush.Color = ScreenColor;
    ClearScreen(canvas);
    DrawTrace(canvas, values, gain, scale, LinesMode);
    return picture;
  }

  // The level a dot drawn in `row` stands for at a depth of `depthDb`:
  // the middle of the row's levels.
  static double LevelOfRow(int row, double depthDb) {
    return -(row - 0.5) * depthDb / SpectrumScale(177);
  }
  // The topmost trace pixel in `column`, inside the frame, or -1.
  static int TopRow(const QImage& picture, int column) {
    for (int y = 1; y < picture.height() - 1; ++y) {
      if (picture.pixel(column, y) == PixelFromColor(TraceColor)) return y;
    }
    return -1;
  }
  // The level each column shows, read from a picture in dots at 120 dB.
  static std::vector<double> ShownLevels(const QImage& picture) {
    std::vector<double> levels(kColumns);
    for (int c = 0; c < kColumns; ++c) levels[c] = LevelOfRow(TopRow(picture, c), 120);
    return levels;
  }

  std::vector<std::int16_t> played;  // since the history's start
};

// Every window on every axis, at the padded block and at 4096 from the
// history, on both scales: the screen is the pure functions' picture of
// the newest samples.
TEST_F(AnalyserTest, ScreenIsThePureFunctionsPictureForEveryWindowAndAxis) {
  Start(1);
  MainForm->TrackBar1->setValue(20);
  const std::vector<std::pair<double, double>> tones = {{440, -6}, {3000, -50}, {11000, -90}};
  Play(20, tones);
  for (const bool decibels : {true, false}) {
    DecibelMode = decibels ? 1 : 0;
    MainForm->TrackBar1->setValue(decibels ? 20 : 4);
    for (std::uint8_t length : {0, 2}) {
      for (std::uint8_t window = 0; window < kWindowChoices.size(); ++window) {
        for (std::uint8_t axis = 0; axis < kAxisChoices.size(); ++axis) {
          const SpectrumSettings settings{window, length, axis, 0};
          if (settings.IsDesigns()) continue;
          SCOPED_TRACE(testing::Message()
                       << "decibels " << decibels << ", window " << +window << ", length "
                       << settings.Length() << ", axis " << +axis);
          // A new analysis updates at its first block.
          MainForm->ChooseAnalysis(settings);
          Play(1, tones);
          ASSERT_EQ(Screen(), ExpectedScreen(ExpectedLevels(settings)));
        }
      }
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// "Сохранить отсчёты" in spectrum mode writes the bins the analyser's
// columns come from, up to half the rate.
TEST_F(AnalyserTest, TheSpectrumSavedIsTheAnalysersBins) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  Start(1);
  const SpectrumSettings settings{1, 2, 0, 0};  // Hann, 4096
  MainForm->ChooseAnalysis(settings);
  Play(16, {{440, -6}, {3000, -50}});
  // The analyser updates at the first block after the choice and then every
  // few blocks: one block more brings the newest update.
  const std::uint64_t updates = MainForm->Analyser().Updates();
  for (int block = 0; block < 16 && MainForm->Analyser().Updates() == updates; ++block) {
    Play(1, {{440, -6}, {3000, -50}});
  }
  ASSERT_GT(MainForm->Analyser().Updates(), updates) << "the analyser updates within 16 blocks";
  MainForm->SaveSamples();
  QFile file(QStringLiteral("OscilloSpectrum.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::istringstream csv(file.readAll().toStdString());
  QDir::setCurrent(previous);

  const std::vector<double> expected = ExpectedBins(settings);
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_EQ(line, "frequency_hz,level_dbfs");
  std::size_t bin = 0;
  for (; std::getline(csv, line); ++bin) {
    const auto comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    ASSERT_LT(bin, expected.size());
    // Written in the fewest digits that read back as the same double.
    EXPECT_EQ(std::stod(line.substr(0, comma)), bin * static_cast<double>(Rate()) / 4096) << line;
    EXPECT_EQ(std::stod(line.substr(comma + 1)), expected[bin]) << line;
  }
  EXPECT_EQ(bin, 2048u);
  EXPECT_TRUE(boxes.empty());
}

// Back at every first choice, the design's own spectrum draws the design's
// picture, whatever the analyser did meanwhile.
TEST_F(AnalyserTest, TheDesignsSettingsDrawTheDesignsPicture) {
  Start(1);
  MainForm->TrackBar1->setValue(12);
  const std::vector<std::pair<double, double>> tones = {{1000, -6}, {5000, -40}};
  for (const int scale : {1, 0}) {
    DecibelMode = scale;
    const auto block = Tones(kBlock, 0, Rate(), tones);
    PlaySamples(block);
    const QImage design = Screen();
    for (const SpectrumSettings settings : {SpectrumSettings{1, 3, 2, 3}, SpectrumSettings{}}) {
      MainForm->ChooseAnalysis(settings);
      Play(3, tones);
    }
    PlaySamples(block);
    EXPECT_EQ(Screen(), design) << "scale " << scale;
  }
}

// Silence, DC, a full-scale square wave and a switch from a loud tone to
// silence in the middle of a long average: no column reads NaN, the
// picture is the one the levels give, and the levels are the signal's.
// Silence draws the zero row in every column, as the design's does.
TEST_F(AnalyserTest, BadInputDrawsAClearPicture) {
  Start(0);
  MainForm->TrackBar1->setValue(20);
  const QImage silent = [this] {
    PlaySamples(std::vector<std::int16_t>(kBlock));
    return Screen();
  }();
  std::vector<std::int16_t> square(kBlock);
  for (std::size_t i = 0; i < kBlock; ++i) square[i] = (i / 16) % 2 ? -32768 : 32767;
  const std::pair<const char*, std::vector<std::int16_t>> inputs[] = {
      {"silence", std::vector<std::int16_t>(kBlock)},
      {"DC", std::vector<std::int16_t>(kBlock, -32768)},
      {"square", square},
  };
  // Every window and axis at the block and at 4096; the longest transform
  // once.
  std::vector<SpectrumSettings> analyses = {{1, 4, 2, 0}};
  for (std::uint8_t window = 0; window < kWindowChoices.size(); ++window) {
    for (const std::uint8_t length : {0, 2}) {
      for (std::uint8_t axis = 0; axis < kAxisChoices.size(); ++axis) {
        if (SpectrumSettings{window, length, axis, 0}.IsDesigns()) continue;
        analyses.push_back({window, length, axis, 0});
      }
    }
  }
  for (const SpectrumSettings& settings : analyses) {
    MainForm->ChooseAnalysis(settings);
    for (const auto& [name, input] : inputs) {
      SCOPED_TRACE(testing::Message() << name << ", window " << +settings.window << ", length "
                                      << settings.Length() << ", axis " << +settings.axis);
      for (std::size_t b = 0; b < settings.Length() / kBlock + 1; ++b) PlaySamples(input);
      const std::span<const double> levels = MainForm->Analyser().ColumnLevels();
      ASSERT_EQ(levels.size(), static_cast<std::size_t>(kColumns));
      for (const double level : levels) ASSERT_FALSE(std::isnan(level));
      const double highest = *std::max_element(levels.begin(), levels.end());
      const std::string kind = name;
      if (kind == "silence") {
        EXPECT_EQ(Screen(), silent);
      } else {
        EXPECT_EQ(Screen(), ExpectedScreen({levels.begin(), levels.end()}));
      }
      if (kind == "square") {
        // Its fundamental: 4/pi of full scale, +2.1 dBFS, less the
        // window's scalloping.
        EXPECT_GT(highest, 0.0);
        EXPECT_LT(highest, 2.2);
      } else if (kind == "DC" && settings.Axis() != SpectrumAxis::Log) {
        EXPECT_NEAR(highest, 6.02, 0.01) << "twice a sine's share in the first column";
      }
    }
  }
  // A loud tone fades under the 1 s average after it stops; the picture
  // goes at once to silence when the analysis restarts.
  MainForm->ChooseAnalysis({1, 2, 0, 2});
  Play(600, {{1000, -6}});
  const int column = ColumnOfHz(SpectrumAxis::Quarter, 1000, Rate(), kColumns);
  const int full = TopRow(Screen(), column);
  ASSERT_LE(full, 10) << "-6 dBFS, less the window's scalloping";
  // 0.58 s: the power falls to exp(-0.58), 2.5 dB, 3.5 rows.
  for (int b = 0; b < 100; ++b) PlaySamples(std::vector<std::int16_t>(kBlock));
  const int fading = TopRow(Screen(), column);
  EXPECT_GT(fading, full + 1) << "the average falls";
  EXPECT_LT(fading, full + 8) << "slowly";
  MainForm->ChooseAnalysis({1, 2, 0, 3});
  PlaySamples(std::vector<std::int16_t>(kBlock));
  EXPECT_EQ(Screen(), silent) << "a new analysis starts from the newest samples";
  EXPECT_TRUE(boxes.empty());
}

// A -80 dBFS tone at 500 Hz beside a -6 dBFS tone at 1 kHz, through Hann at
// 4096 at 44100/s: its column stands at least 20 dB over every column from
// 100 to 250 Hz away on either side. The design's spectrum hides it.
TEST_F(AnalyserTest, AQuietToneBesideALoudOneStandsOut) {
  Start(0);
  MainForm->TrackBar1->setValue(20);  // 120 dB deep
  MainForm->SpeedButton3->click();    // dots: a row per column
  const std::vector<std::pair<double, double>> tones = {{1000, -6}, {500, -80}};
  const double hzPerColumn = Rate() / 4.0 / kColumns;
  const auto standsOut = [&](const std::vector<double>& shown) {
    const int tone = ColumnOfHz(SpectrumAxis::Quarter, 500, Rate(), kColumns);
    double surroundings = -1000;
    for (int c = 0; c < kColumns; ++c) {
      const double away = std::abs(c - tone) * hzPerColumn;
      if (away >= 100 && away <= 250) surroundings = std::max(surroundings, shown[c]);
    }
    EXPECT_GT(shown[tone], -82.0) << "the tone's own level";
    return shown[tone] - surroundings;
  };
  Play(2, tones);
  EXPECT_LT(standsOut(ShownLevels(Screen())), 20.0) << "the design's spectrum";
  MainForm->ChooseAnalysis({1, 2, 0, 0});
  Play(24, tones);
  const QImage picture = Screen();
  EXPECT_GE(standsOut(ShownLevels(picture)), 20.0);
}

// Mains hum at 50, 100 and 150 Hz through Hann at 16384 on the log axis at
// 44100/s: each harmonic peaks in its own column, and the levels between
// two fall at least 20 dB below the lower peak.
TEST_F(AnalyserTest, HumIsResolvedOnTheLogAxis) {
  Start(0);
  MainForm->TrackBar1->setValue(20);
  MainForm->SpeedButton3->click();
  MainForm->ChooseAnalysis({1, 3, 2, 0});
  Play(80, {{50, -20}, {100, -30}, {150, -40}});
  const std::vector<double> shown = ShownLevels(Screen());
  const int columns[] = {ColumnOfHz(SpectrumAxis::Log, 50, Rate(), kColumns),
                         ColumnOfHz(SpectrumAxis::Log, 100, Rate(), kColumns),
                         ColumnOfHz(SpectrumAxis::Log, 150, Rate(), kColumns)};
  const double peaks[] = {-20, -30, -40};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(shown[columns[k]], peaks[k], 2.0) << peaks[k];
  }
  for (int k = 0; k + 1 < 3; ++k) {
    const double valley =
        *std::min_element(shown.begin() + columns[k], shown.begin() + columns[k + 1]);
    EXPECT_LE(valley, peaks[k + 1] - 20) << "between " << columns[k] << " and " << columns[k + 1];
  }
}

// Held peaks hold the highest of the columns shown, averaged as shown, and
// go when the analysis changes.
TEST_F(AnalyserTest, PeakHoldHoldsTheShownColumns) {
  Start(1);
  PeakHold = 1;
  MainForm->TrackBar1->setValue(20);
  MainForm->ChooseAnalysis({2, 1, 1, 1});
  std::vector<std::int16_t> highest(kColumns, std::numeric_limits<std::int16_t>::min());
  const std::vector<std::pair<double, double>> sequence[] = {
      {{1000, -6}}, {{4000, -20}}, {}, {{1000, -40}, {9000, -10}}};
  for (const auto& tones : sequence) {
    for (int b = 0; b < 6; ++b) {
      Play(1, tones);
      for (int c = 0; c < kColumns; ++c)
        highest[c] = std::max(highest[c], MainForm->Pending().values[c]);
    }
  }
  EXPECT_EQ(MainForm->Peaks().Values(), highest);
  MainForm->ChooseAnalysis({2, 1, 1, 2});
  EXPECT_TRUE(MainForm->Peaks().Values().empty());
}

// The ruler: the design's on the linear axes, with twice the captions on
// the half axis; the log axis's own ticks and captions, gone again when
// the axis or the mode changes back.
TEST_F(AnalyserTest, RulerFollowsTheAxis) {
  MainForm->TrackBar2->setValue(0);
  QLabel* const captions[] = {MainForm->Label2, MainForm->Label7, MainForm->Label9,
                              MainForm->Label10, MainForm->Label11};
  const auto texts = [&] {
    std::vector<QString> shown;
    for (QLabel* label : MainForm->findChildren<QLabel*>()) {
      if (label->isVisibleTo(MainForm) && label->y() == MainForm->Label2->y()) {
        shown.push_back(label->text());
      }
    }
    return shown;
  };
  const QImage design = MainForm->Image2->Picture().copy();
  MainForm->SpeedButton7->click();
  EXPECT_EQ(texts(), (std::vector<QString>{"0", "2.2", "4.4", "6.6", "8.8", "11.0"}));
  MainForm->ChooseAnalysis({0, 0, 1, 0});
  EXPECT_EQ(texts(), (std::vector<QString>{"0", "4.4", "8.8", "13.2", "17.6", "22.0"}));
  EXPECT_EQ(MainForm->Image2->Picture(), design);

  MainForm->ChooseAnalysis({0, 0, 2, 0});
  const std::vector<QString> log = texts();
  EXPECT_GE(log.size(), 6u);
  EXPECT_EQ(log.front(), QStringLiteral("20"));
  EXPECT_TRUE(std::find(log.begin(), log.end(), QStringLiteral("1к")) != log.end());
  EXPECT_EQ(MainForm->Label12->text(), QStringLiteral("частота, Гц"));
  for (QLabel* label : captions) EXPECT_FALSE(label->isVisibleTo(MainForm));
  const QImage& ruler = MainForm->Image2->Picture();
  for (const RulerTick& tick : LogRulerTicks(RateTable[0], kColumns)) {
    EXPECT_EQ(ruler.pixel(tick.column, tick.length - 1), qRgb(0, 0, 0)) << tick.column;
  }

  MainForm->SpeedButton7->click();  // the oscilloscope's ruler
  EXPECT_EQ(MainForm->Image2->Picture(), design);
  EXPECT_EQ(MainForm->Label12->text(), QStringLiteral("время, мс"));
  EXPECT_EQ(texts().size(), 6u);
}

}  // namespace
