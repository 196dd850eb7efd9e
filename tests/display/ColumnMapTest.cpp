// The spectrum's axes and the column mapping, against an oracle that reads
// the conventions straight: for each column, every bin whose centre lies in
// its span, found by scanning all bins in extended precision; and against
// analytic tones through the analyser's window, transform and bin levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/BinLevels.h"
#include "analysis/SpectrumWindow.h"
#include "analysis/fft/LongTransform.h"
#include "display/ScreenPoint.h"
#include "display/axes/ColumnMap.h"
#include "display/axes/SpectrumAxis.h"

namespace {

constexpr int kColumns = 256;
constexpr double kSilence = -std::numeric_limits<double>::infinity();
constexpr std::uint32_t kRates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};
constexpr SpectrumAxis kAxes[] = {SpectrumAxis::Quarter, SpectrumAxis::Half, SpectrumAxis::Log};

const char* Name(SpectrumAxis axis) {
  switch (axis) {
    case SpectrumAxis::Quarter:
      return "quarter";
    case SpectrumAxis::Half:
      return "half";
    case SpectrumAxis::Log:
      break;
  }
  return "log";
}

// Where column c begins, written from the conventions rather than from the
// code: c F / 1024, c F / 512, 20 (F/40)^(c/256).
long double OracleStartHz(SpectrumAxis axis, int c, std::uint32_t rate) {
  switch (axis) {
    case SpectrumAxis::Quarter:
      return static_cast<long double>(c) * rate / 1024;
    case SpectrumAxis::Half:
      return static_cast<long double>(c) * rate / 512;
    case SpectrumAxis::Log:
      break;
  }
  return 20.0L * std::pow(rate / 40.0L, c / 256.0L);
}

long double OracleCentreHz(SpectrumAxis axis, int c, std::uint32_t rate) {
  const long double low = OracleStartHz(axis, c, rate);
  const long double high = OracleStartHz(axis, c + 1, rate);
  return axis == SpectrumAxis::Log ? std::sqrt(low * high) : (low + high) / 2;
}

// The column levels by the conventions: the highest bin whose centre lies in
// the column, or the level at the column's centre between the bins either
// side of it. -infinity at either side is -infinity.
std::vector<double> OracleColumns(SpectrumAxis axis, std::uint32_t rate, std::size_t points,
                                  const std::vector<double>& levels) {
  std::vector<double> columns(kColumns);
  for (int c = 0; c < kColumns; ++c) {
    const long double low = OracleStartHz(axis, c, rate);
    const long double high = c + 1 == kColumns && axis != SpectrumAxis::Quarter
                                 ? rate / 2.0L
                                 : OracleStartHz(axis, c + 1, rate);
    bool any = false;
    double highest = kSilence;
    for (std::size_t k = 0; k < levels.size(); ++k) {
      const long double centre = static_cast<long double>(k) * rate / points;
      if (centre >= low && centre < high) {
        any = true;
        highest = std::max(highest, levels[k]);
      }
    }
    if (any) {
      columns[static_cast<std::size_t>(c)] = highest;
      continue;
    }
    const long double at = OracleCentreHz(axis, c, rate) * points / rate;
    const auto below = static_cast<std::size_t>(at);
    const double a = levels[below];
    const double b = levels[below + 1];
    const auto t = static_cast<double>(at - below);
    columns[static_cast<std::size_t>(c)] =
        a == kSilence || b == kSilence ? kSilence : a + t * (b - a);
  }
  return columns;
}

// Random levels from -150 to +6 dBFS, with a tenth of the bins silent.
std::vector<double> RandomLevels(std::size_t bins, std::mt19937& random) {
  std::uniform_real_distribution<double> level(-150.0, 6.0);
  std::bernoulli_distribution silent(0.1);
  std::vector<double> levels(bins);
  for (double& l : levels) l = silent(random) ? kSilence : level(random);
  return levels;
}

TEST(SpectrumAxisTest, ColumnsSpanTheirAxes) {
  struct Case {
    SpectrumAxis axis;
    int column;
    std::uint32_t rate;
    double startHz;
  };
  const Case cases[] = {
      {SpectrumAxis::Quarter, 32, 44100, 1378.125},
      {SpectrumAxis::Quarter, 256, 8000, 2000.0},
      {SpectrumAxis::Half, 1, 44100, 44100.0 / 512},
      {SpectrumAxis::Half, 256, 44100, 22050.0},
      {SpectrumAxis::Log, 0, 44100, 20.0},
      {SpectrumAxis::Log, 128, 44100, 20.0 * std::sqrt(44100.0 / 40)},
      {SpectrumAxis::Log, 256, 44100, 22050.0},
      {SpectrumAxis::Log, 256, 6000, 3000.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ColumnStartHz(c.axis, c.column, c.rate, kColumns), c.startHz, c.startHz * 1e-14)
        << Name(c.axis) << ", column " << c.column << ", " << c.rate << "/s";
  }
  for (const SpectrumAxis axis : kAxes) {
    for (const std::uint32_t rate : kRates) {
      for (int c = 0; c < kColumns; ++c) {
        const double start = ColumnStartHz(axis, c, rate, kColumns);
        const double next = ColumnStartHz(axis, c + 1, rate, kColumns);
        ASSERT_NEAR(start, static_cast<double>(OracleStartHz(axis, c, rate)), start * 1e-13);
        const double centre = ColumnCentreHz(axis, c, rate, kColumns);
        ASSERT_NEAR(centre, static_cast<double>(OracleCentreHz(axis, c, rate)), centre * 1e-13)
            << Name(axis) << ", column " << c << ", " << rate << "/s";
        // A column's own start is in it, the last frequency before it is not.
        ASSERT_EQ(ColumnOfHz(axis, start, rate, kColumns), c) << Name(axis) << ", column " << c;
        ASSERT_EQ(ColumnOfHz(axis, std::nextafter(next, 0.0), rate, kColumns), c);
        ASSERT_EQ(ColumnOfHz(axis, centre, rate, kColumns), c);
      }
      EXPECT_EQ(ColumnOfHz(axis, -1.0, rate, kColumns), -1);
      EXPECT_EQ(ColumnOfHz(axis, rate, rate, kColumns), kColumns);
    }
    EXPECT_EQ(ColumnOfHz(SpectrumAxis::Log, 19.99, 44100, kColumns), -1);
  }
}

TEST(SpectrumAxisTest, TheTooltipReadsWhereTheColumnBegins) {
  for (const std::uint32_t rate : kRates) {
    for (int c = 0; c < kColumns; ++c) {
      // The quarter axis keeps the design's tooltip, to the bit.
      ASSERT_EQ(ColumnHertz(SpectrumAxis::Quarter, c, rate, kColumns),
                static_cast<double>(c) * rate / (4.0 * kColumns));
      ASSERT_EQ(ColumnHertz(SpectrumAxis::Half, c, rate, kColumns),
                ColumnStartHz(SpectrumAxis::Half, c, rate, kColumns));
      ASSERT_EQ(ColumnHertz(SpectrumAxis::Log, c, rate, kColumns),
                ColumnStartHz(SpectrumAxis::Log, c, rate, kColumns));
    }
  }
  EXPECT_DOUBLE_EQ(ColumnHertz(SpectrumAxis::Half, 128, 44100, kColumns), 11025.0);
  EXPECT_DOUBLE_EQ(ColumnHertz(SpectrumAxis::Log, 0, 44100, kColumns), 20.0);
}

TEST(ColumnMapTest, AgreesWithTheConventionsOnEveryAxis) {
  std::mt19937 random(21);
  for (const SpectrumAxis axis : kAxes) {
    for (const std::uint32_t rate : {44100u, 22050u, 6000u}) {
      for (const std::size_t points : {1024u, 4096u, 65536u}) {
        const ColumnMap map(axis, rate, points, kColumns);
        ASSERT_EQ(map.Bins(), points / 2 + 1);
        const std::vector<double> levels = RandomLevels(map.Bins(), random);
        std::vector<double> columns(kColumns);
        map.Map(levels, columns);
        const std::vector<double> expected = OracleColumns(axis, rate, points, levels);
        for (int c = 0; c < kColumns; ++c) {
          const double got = columns[static_cast<std::size_t>(c)];
          const double want = expected[static_cast<std::size_t>(c)];
          ASSERT_FALSE(std::isnan(got));
          if (std::isinf(want)) {
            ASSERT_EQ(got, want) << Name(axis) << ", " << rate << "/s, " << points
                                 << " points, column " << c;
          } else {
            ASSERT_NEAR(got, want, 1e-9)
                << Name(axis) << ", " << rate << "/s, " << points << " points, column " << c;
          }
        }
      }
    }
  }
}

// Every bin below the axis's end lies in exactly one column; the columns
// that hold none (the log axis's lowest, on short transforms) interpolate
// between two bins either side of their centre.
TEST(ColumnMapTest, ColumnsPartitionTheBins) {
  for (const SpectrumAxis axis : kAxes) {
    for (const std::uint32_t rate : kRates) {
      for (const std::size_t points : {1024u, 16384u}) {
        const ColumnMap map(axis, rate, points, kColumns);
        const std::span<const ColumnMap::Column> plan = map.Columns();
        ASSERT_EQ(plan.size(), static_cast<std::size_t>(kColumns));
        for (std::size_t c = 0; c + 1 < plan.size(); ++c) {
          ASSERT_EQ(plan[c].endBin, plan[c + 1].firstBin) << Name(axis) << ", column " << c;
        }
        for (const ColumnMap::Column& column : plan) {
          if (column.firstBin < column.endBin) continue;
          ASSERT_LE(column.lowerBin + 1, points / 2);
          ASSERT_GE(column.fraction, 0.0);
          ASSERT_LT(column.fraction, 1.0);
        }
        // The Nyquist bin lies at the end of the half and log axes, outside.
        const std::size_t end = axis == SpectrumAxis::Quarter ? points / 4 : points / 2;
        EXPECT_EQ(plan.back().endBin, end) << Name(axis) << ", " << rate << "/s, " << points;
        EXPECT_EQ(plan.front().firstBin,
                  axis == SpectrumAxis::Log
                      ? static_cast<std::uint32_t>(std::ceil(20.0 * points / rate))
                      : 0u);
      }
    }
  }
  // At 1024 points the log axis's lowest columns hold no bin: 43 Hz apart
  // at 44100/s against columns of 0.6 Hz.
  const ColumnMap log(SpectrumAxis::Log, 44100, 1024, kColumns);
  EXPECT_EQ(log.Columns()[0].firstBin, log.Columns()[0].endBin);
}

TEST(ColumnMapTest, QuarterAxisOfAPaddedBlockIsTheDesignsColumns) {
  std::mt19937 random(4);
  for (const std::uint32_t rate : kRates) {
    const ColumnMap map(SpectrumAxis::Quarter, rate, 1024, kColumns);
    const std::vector<double> levels = RandomLevels(map.Bins(), random);
    std::vector<double> columns(kColumns);
    map.Map(levels, columns);
    for (std::uint32_t c = 0; c < kColumns; ++c) {
      EXPECT_EQ(map.Columns()[c].firstBin, c);
      EXPECT_EQ(map.Columns()[c].endBin, c + 1);
      EXPECT_EQ(columns[c], levels[c]) << rate << "/s, column " << c;
    }
  }
}

// A lone loud bin shows in the column of its frequency, wherever it lies
// and however many bins share the column.
TEST(ColumnMapTest, NoToneVanishesBetweenColumns) {
  for (const SpectrumAxis axis : kAxes) {
    for (const std::size_t points : {1024u, 4096u, 65536u}) {
      constexpr std::uint32_t kRate = 44100;
      const ColumnMap map(axis, kRate, points, kColumns);
      std::vector<double> levels(map.Bins(), -140.0);
      std::vector<double> columns(kColumns);
      for (std::size_t k = 0; k < levels.size(); k += points / 1024) {
        const int column =
            ColumnOfHz(axis, static_cast<double>(k) * kRate / points, kRate, kColumns);
        if (column < 0 || column >= kColumns) continue;
        levels[k] = -3.0;
        map.Map(levels, columns);
        levels[k] = -140.0;
        ASSERT_EQ(columns[static_cast<std::size_t>(column)], -3.0)
            << Name(axis) << ", " << points << " points, bin " << k;
        ASSERT_EQ(std::count(columns.begin(), columns.end(), -3.0), 1)
            << "a bin lies in one column";
      }
    }
  }
}

TEST(ColumnMapTest, SilenceIsNeverNaN) {
  const double nothing = kSilence;
  struct Case {
    double a, b, fraction, level;
  };
  const Case cases[] = {
      {-10, -20, 0.25, -12.5},      {-10, -20, 0.0, -10},       {nothing, -20, 0.5, nothing},
      {-10, nothing, 0.5, nothing}, {-10, nothing, 0.0, -10},   {nothing, nothing, 0.3, nothing},
      {nothing, -20, 0.0, nothing}, {6.0, -114.0, 0.75, -84.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InterpolateLevel(c.a, c.b, c.fraction), c.level)
        << c.a << " to " << c.b << " at " << c.fraction;
  }
  for (const SpectrumAxis axis : kAxes) {
    const ColumnMap map(axis, 8000, 1024, kColumns);
    const std::vector<double> silence(map.Bins(), nothing);
    std::vector<double> columns(kColumns, 0.0);
    map.Map(silence, columns);
    for (const double level : columns) ASSERT_EQ(level, nothing) << Name(axis);
    // Levels of the wrong length (a change of length not yet seen by the
    // map's owner) show silence, not a read past the end.
    std::vector<double> shorter(map.Bins() - 1, 0.0);
    std::fill(columns.begin(), columns.end(), 0.0);
    map.Map(shorter, columns);
    for (const double level : columns) ASSERT_EQ(level, nothing) << Name(axis);
  }
}

// The analyser end to end in its pure parts: 16-bit samples of a tone,
// windowed, transformed and read as levels, then mapped to columns.
class AnalysedTones {
 public:
  AnalysedTones(SpectrumWindowKind kind, std::size_t points) : transform_(points), window_(points) {
    FillSpectrumWindow(kind, window_);
    windowSum_ = WindowSum(window_);
  }
  // The levels of a sum of sines, each {hz, dBFS}, at `rate`, rounded to
  // 16 bits.
  std::vector<double> Levels(std::uint32_t rate,
                             std::initializer_list<std::pair<double, double>> tones) {
    const std::span<double> input = transform_.Input();
    for (std::size_t n = 0; n < input.size(); ++n) {
      double x = 0;
      for (const auto& [hz, dbfs] : tones) {
        x += 32768 * std::pow(10.0, dbfs / 20) *
             std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rate + 0.3);
      }
      input[n] = std::round(x) * window_[n];
    }
    const std::span<const std::complex<double>> bins = transform_.Run();
    std::vector<double> levels(bins.size());
    BinLevels(bins, windowSum_, levels);
    return levels;
  }

 private:
  LongTransform transform_;
  std::vector<double> window_;
  double windowSum_ = 0;
};

std::vector<double> Columns(SpectrumAxis axis, std::uint32_t rate, std::size_t points,
                            const std::vector<double>& levels) {
  std::vector<double> columns(kColumns);
  ColumnMap(axis, rate, points, kColumns).Map(levels, columns);
  return columns;
}

TEST(ColumnMapTest, AFaintToneBesideALoudOneStandsOut) {
  // -80 dBFS 500 Hz above a -6 dBFS tone, Hann at 4096: its column within
  // the Hann's scalloping (1.42 dB) of its level, and 20 dB above its
  // surroundings, 100 to 150 Hz either side, where the loud tone's skirt
  // still lies above the 16-bit floor.
  constexpr std::uint32_t kRate = 44100;
  AnalysedTones tones(SpectrumWindowKind::Hann, 4096);
  const std::vector<double> columns =
      Columns(SpectrumAxis::Quarter, kRate, 4096, tones.Levels(kRate, {{1000, -6}, {1500, -80}}));
  const auto at = [&](double hz) {
    return columns[static_cast<std::size_t>(ColumnOfHz(SpectrumAxis::Quarter, hz, kRate, 256))];
  };
  EXPECT_NEAR(at(1000), -6.0, 1.5);
  EXPECT_NEAR(at(1500), -80.0, 1.5);
  for (const double beside : {1350.0, 1400.0, 1600.0, 1650.0}) {
    EXPECT_LT(at(beside), at(1500) - 20) << beside << " Hz";
  }
}

TEST(ColumnMapTest, HumIsResolvedOnTheLogAxis) {
  // Hum at 50, 100 and 150 Hz, Blackman-Harris and Hann at 16384: three
  // peaks at their levels, with dips of more than 20 dB between them.
  constexpr std::uint32_t kRate = 44100;
  for (const SpectrumWindowKind kind :
       {SpectrumWindowKind::Hann, SpectrumWindowKind::BlackmanHarris}) {
    AnalysedTones tones(kind, 16384);
    const std::vector<double> columns = Columns(
        SpectrumAxis::Log, kRate, 16384, tones.Levels(kRate, {{50, -20}, {100, -30}, {150, -40}}));
    const auto at = [&](double hz) {
      return columns[static_cast<std::size_t>(ColumnOfHz(SpectrumAxis::Log, hz, kRate, 256))];
    };
    EXPECT_NEAR(at(50), -20, 1.5) << static_cast<int>(kind);
    EXPECT_NEAR(at(100), -30, 1.5) << static_cast<int>(kind);
    EXPECT_NEAR(at(150), -40, 1.5) << static_cast<int>(kind);
    EXPECT_LT(at(25), at(50) - 20) << static_cast<int>(kind);
    EXPECT_LT(at(71), at(100) - 20) << static_cast<int>(kind);
    EXPECT_LT(at(123), at(150) - 20) << static_cast<int>(kind);
  }
}

}  // namespace
