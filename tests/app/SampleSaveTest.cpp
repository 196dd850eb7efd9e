// "Сохранить отсчёты" through the real capture cycle: the WAV holds exactly
// the samples shown, a contiguous stretch of what was played; the CSV every
// bin of the spectrum shown; a failed save keeps the earlier file and says
// why; a successful one names the file near the screen.
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolTip>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>

#include "analysis/Dbfs.h"
#include "analysis/SpectrumMagnitudes.h"
#include "tests/app/BmpFile.h"
#include "tests/app/PanelFixture.h"
#include "tests/support/WithoutDacOverride.h"

namespace {

const QString kSave = QStringLiteral("Сохранить отсчёты");

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

struct Wav {
  std::uint32_t rateHz = 0;
  std::vector<std::int16_t> samples;
};

// The file as the WAV the program writes: mono 16-bit PCM, fmt then data.
std::optional<Wav> ReadWav(const std::vector<std::uint8_t>& b) {
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 || b[22] != 1 || b[34] != 16 ||
      std::memcmp(b.data() + 36, "data", 4) != 0 || Le32(b, 40) != b.size() - 44) {
    return std::nullopt;
  }
  Wav wav;
  wav.rateHz = Le32(b, 24);
  for (std::size_t at = 44; at + 1 < b.size(); at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(b[at] | b[at + 1] << 8));
  }
  return wav;
}

class SampleSaveTest : public PanelFixture {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    PanelFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    MainForm->TrackBar2->setValue(1);  // 32000 samples/s, no reopen after the first block
  }
  void TearDown() override {
    QDir::setCurrent(previous_);
    PanelFixture::TearDown();
  }

  // Plays `count` samples of a noisy tone through whole buffers.
  void Play(std::size_t count) {
    if (Running == 0) MainForm->SpeedButton1->click();
    const auto block = static_cast<std::size_t>(BlockBytes) / sizeof(std::int16_t);
    for (std::size_t done = 0; done + block <= count; done += block) {
      std::vector<std::int16_t> part(block);
      for (std::int16_t& s : part) {
        const double t = static_cast<double>(played.size());
        s = static_cast<std::int16_t>(
            std::lround(9000 * std::sin(2 * std::numbers::pi * t / 91.3) + 700 * std::sin(t * t)));
        played.push_back(s);
      }
      ASSERT_TRUE(sound.CompleteBuffer(part));
      HandleMessages();
    }
  }

  QTemporaryDir dir_;
  QString previous_;
  std::vector<std::int16_t> played;
};

TEST_F(SampleSaveTest, TheWavHoldsTheSamplesShownAContiguousStretchOfWhatWasPlayed) {
  const struct {
    const char* what;
    std::vector<QString> entries;
    std::size_t shown;
  } cases[] = {{"the design's screen", {}, 256},
               {"50 ms, falling, 50 %",
                {QStringLiteral("Синхронизация"), QStringLiteral("50 мс"),
                 QStringLiteral("Спадающий"), QStringLiteral("50 %")},
                1600},
               {"2 s, rolling, fewer played", {QStringLiteral("2 с")}, 64000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& entry : c.entries) ASSERT_TRUE(ChooseInScreenMenu(entry)) << entry;
    played.clear();
    Play(12000);
    ASSERT_TRUE(ChooseInScreenMenu(kSave));
    const auto wav = ReadWav(ReadWholeFile("OscilloSamples.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rateHz, 32000u);
    EXPECT_EQ(wav->samples.size(), std::min(c.shown, played.size()));
    EXPECT_TRUE(std::ranges::equal(wav->samples, MainForm->Scope().Picture()));
    const auto at =
        std::search(played.begin(), played.end(), wav->samples.begin(), wav->samples.end());
    EXPECT_NE(at, played.end()) << "a contiguous stretch of what was played";
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Сохранено: OscilloSamples.wav"));
    MainForm->SpeedButton1->click();  // Stop: the next case starts afresh
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SampleSaveTest, TheCsvHoldsEveryBinOfTheSpectrumShown) {
  MainForm->SpeedButton7->click();  // spectrum
  Play(256);
  ASSERT_TRUE(ChooseInScreenMenu(kSave));
  std::istringstream csv(std::string([] {
    const auto bytes = ReadWholeFile("OscilloSpectrum.csv");
    return std::string(bytes.begin(), bytes.end());
  }()));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_EQ(line, "frequency_hz,level_dbfs");
  // The screen's columns are the first quarter of the bins.
  std::vector<Complex> work(4 * 256 + 1);
  std::vector<long double> magnitudes(256);
  SpectrumMagnitudes(played, work, magnitudes);
  std::size_t bins = 0;
  for (; std::getline(csv, line); ++bins) {
    const auto comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    EXPECT_DOUBLE_EQ(std::stod(line.substr(0, comma)), bins * 32000.0 / 1024) << line;
    if (bins < 256) {
      EXPECT_NEAR(std::stod(line.substr(comma + 1)), DbfsOfSpectrumMagnitude(magnitudes[bins]),
                  1e-6)
          << line;
    }
  }
  EXPECT_EQ(bins, 512u);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Сохранено: OscilloSpectrum.csv"));
  EXPECT_TRUE(boxes.empty());
}

// A folder that cannot be written: the box
// names the file and the reason, and the earlier file stays whole.
TEST_F(SampleSaveTest, AFailedSaveKeepsTheEarlierFileAndSaysWhy) {
  Play(512);
  MainForm->SaveSamples();
  const auto earlier = ReadWholeFile("OscilloSamples.wav");
  ASSERT_EQ(earlier.size(), 44u + 2 * 256);
  Play(512);  // the screen now differs from the file
  ASSERT_EQ(chmod(".", 0555), 0);
  {
    WithoutDacOverride unprivileged;
    ASSERT_TRUE(unprivileged.Ok());
    MainForm->SaveSamples();
  }
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(boxes.size(), 1u);
  const QString path = QFileInfo(dir_.path()).canonicalFilePath() + "/OscilloSamples.wav";
  EXPECT_EQ(boxes[0].text, QStringLiteral("Cannot save \"%1\": %2.")
                               .arg(path, QString::fromUtf8(std::strerror(EACCES))));
  EXPECT_EQ(ReadWholeFile("OscilloSamples.wav"), earlier);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"OscilloSamples.wav"});
}

}  // namespace
