// The files of the samples saved: the WAV header byte for byte and every
// sample read back by a reader of the format's fields; the spectrum CSV
// line by line and read back to the same doubles, under a locale whose
// decimal separator is a comma.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/SampleFiles.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

std::uint32_t Field(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  }
  return value;
}

TEST(WavFile, HeaderAndSamplesByteForByte) {
  const std::int16_t samples[] = {0, 1, -1, 32767, -32768, 0x1234};
  const unsigned char expected[] = {
      'R',  'I',  'F',  'F', 48,   0,    0,    0,  // RIFF, 36 + 12 bytes follow
      'W',  'A',  'V',  'E', 'f',  'm',  't',  ' ',  16,   0,    0,    0,  // fmt chunk of 16 bytes
      1,    0,    1,    0,                                                 // PCM, mono
      0x44, 0xAC, 0,    0,                                                 // 44100 samples/s
      0x88, 0x58, 0x01, 0,                                                 // 88200 bytes/s
      2,    0,    16,   0,                         // 2 bytes a frame, 16 bits
      'd',  'a',  't',  'a', 12,   0,    0,    0,  // data chunk of 12 bytes
      0,    0,    1,    0,   0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12};
  EXPECT_EQ(WavFile(samples, 44100),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

// A reader that takes nothing for granted but the format: the chunk sizes
// agree with the file's length, the format is 16-bit mono PCM at the rate,
// and the data are the samples, at every rate of the time base and for an
// empty file.
TEST(WavFile, ReadsBackAsTheSamplesAtTheRate) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  for (const std::uint32_t rate : {44100u, 32000u, 22050u, 16000u, 11025u, 8000u, 6000u}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{88200}}) {
      std::vector<std::int16_t> samples(count);
      for (std::int16_t& s : samples) s = static_cast<std::int16_t>(sample(random));
      const std::string bytes = WavFile(samples, rate);
      ASSERT_EQ(bytes.size(), 44 + 2 * count) << rate << ", " << count << " samples";
      EXPECT_EQ(bytes.substr(0, 4), "RIFF");
      EXPECT_EQ(Field(bytes, 4, 4), bytes.size() - 8);
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
      EXPECT_EQ(Field(bytes, 16, 4), 16u);
      EXPECT_EQ(Field(bytes, 20, 2), 1u) << "PCM";
      EXPECT_EQ(Field(bytes, 22, 2), 1u) << "channels";
      EXPECT_EQ(Field(bytes, 24, 4), rate);
      EXPECT_EQ(Field(bytes, 28, 4), 2 * rate) << "bytes per second";
      EXPECT_EQ(Field(bytes, 32, 2), 2u) << "bytes per frame";
      EXPECT_EQ(Field(bytes, 34, 2), 16u) << "bits per sample";
      EXPECT_EQ(bytes.substr(36, 4), "data");
      EXPECT_EQ(Field(bytes, 40, 4), 2 * count);
      std::vector<std::int16_t> read(count);
      for (std::size_t i = 0; i < count; ++i) {
        read[i] = static_cast<std::int16_t>(Field(bytes, 44 + 2 * i, 2));
      }
      EXPECT_EQ(read, samples) << rate << ", " << count << " samples";
    }
  }
}

using SpectrumCsvTest = DecimalCommaLocale;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST_F(SpectrumCsvTest, AHeaderThenALinePerBinWithPoints) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double levels[] = {-kInf,
                           0.0,
                           -6.5,
                           -96.32959861247399,
                           0.0000001,
                           -1234.125,
                           std::numeric_limits<double>::quiet_NaN(),
                           kInf};
  const std::string text = SpectrumCsv(levels, 44100, 4096);  // bins 10.7666015625 Hz apart
  EXPECT_EQ(text,
            "frequency_hz,level_dbfs\n"
            "0,-inf\n"
            "10.7666015625,0\n"
            "21.533203125,-6.5\n"
            "32.2998046875,-96.32959861247399\n"
            "43.06640625,0.0000001\n"
            "53.8330078125,-1234.125\n"
            "64.599609375,nan\n"
            "75.3662109375,inf\n");
  EXPECT_EQ(SpectrumCsv({}, 44100, 4096), "frequency_hz,level_dbfs\n");
}

// Random levels over the analyser's range, for transforms of powers of two
// and not: each line reads back to k * rate / N and to its level exactly.
TEST_F(SpectrumCsvTest, ReadsBackToTheSameDoubles) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> level(-200.0, 10.0);
  for (const std::size_t length : {std::size_t{1024}, std::size_t{65536}, std::size_t{1000}}) {
    for (const std::uint32_t rate : {44100u, 11025u, 6000u}) {
      std::vector<double> levels(length / 2 + 1);
      for (double& l : levels) l = level(random);
      levels[3] = -std::numeric_limits<double>::infinity();
      const std::vector<std::string> lines = Lines(SpectrumCsv(levels, rate, length));
      ASSERT_EQ(lines.size(), levels.size() + 1);
      for (std::size_t k = 0; k < levels.size(); ++k) {
        const std::string& line = lines[k + 1];
        const std::size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        ASSERT_EQ(line.find_first_of(",eE", comma + 1), std::string::npos) << line;
        double hz = 0;
        double dbfs = 0;
        const auto h = std::from_chars(line.data(), line.data() + comma, hz);
        const auto d = std::from_chars(line.data() + comma + 1, line.data() + line.size(), dbfs);
        ASSERT_TRUE(h.ec == std::errc() && h.ptr == line.data() + comma) << line;
        ASSERT_TRUE(d.ec == std::errc() && d.ptr == line.data() + line.size()) << line;
        EXPECT_EQ(hz, static_cast<double>(k) * rate / static_cast<double>(length)) << line;
        EXPECT_EQ(dbfs, levels[k]) << line;
      }
    }
  }
}

}  // namespace
