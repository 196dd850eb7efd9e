// The readouts of a quarter second of blocks, each a snapshot at its own
// random phase, against the known signal: sines over the whole range at every
// rate, and the blocks that have no frequency, clip, or are not sines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/Dbfs.h"
#include "analysis/Measurements.h"
#include "analysis/ReadoutAccumulator.h"

namespace {

constexpr std::size_t kBlock = 256;
constexpr std::uint32_t kRates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};

// Sample i of a block from the signal at time i / rate past the block's
// random start, rounded to 16 bits and clipped as a converter would.
using Signal = std::function<double(double seconds)>;

// block: 256 samples, or a trigger capture of 512.
Readout ReadQuarterSecond(const Signal& signal, std::uint32_t rate, double noise,
                          std::mt19937& random, std::size_t size = kBlock) {
  // The blocks of a quarter second, at least 5 (a quarter second at 6000/s
  // holds 5.9).
  const std::size_t blocks = std::max<std::size_t>(5, rate / 4 / size);
  std::normal_distribution<double> hiss(0.0, noise);
  std::uniform_real_distribution<double> start(0.0, 1.0);
  std::vector<Complex> work(4 * size + 1);
  std::vector<std::int16_t> block(size);
  ReadoutAccumulator readout;
  for (std::size_t b = 0; b < blocks; ++b) {
    const double t0 = start(random);
    for (std::size_t i = 0; i < size; ++i) {
      const double v = std::round(signal(t0 + static_cast<double>(i) / rate) + hiss(random));
      block[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    readout.Add(MeasureBlock(block, rate, work));
  }
  return readout.Result();
}

Signal Sine(double amplitude, double hz) {
  return [=](double t) { return amplitude * std::sin(2 * std::numbers::pi * hz * t); };
}

double DbError(double measured, double truth) {
  return std::fabs(20 * std::log10(measured / truth));
}

// 100 Hz to a quarter of the rate, the range the readout promises: its ends
// and 10 random frequencies between, spread evenly on a log scale, at three
// levels, with half an LSB of noise besides the rounding.
TEST(Readout, ReadsSinesAcrossTheRangeAtEveryRate) {
  std::mt19937 random(17);
  for (const std::uint32_t rate : kRates) {
    const double top = rate / 4.0;
    std::vector<double> frequencies = {100.0, top};
    std::uniform_real_distribution<double> spread(0.0, 1.0);
    for (int i = 0; i < 10; ++i) {
      frequencies.push_back(100.0 * std::pow(top / 100.0, spread(random)));
    }
    double worstFrequency = 0, worstRms = 0, worstPeakToPeak = 0;
    for (const double hz : frequencies) {
      for (const double amplitude : {100.0, 3000.0, 30000.0}) {
        const Readout r = ReadQuarterSecond(Sine(amplitude, hz), rate, 0.5, random);
        SCOPED_TRACE(testing::Message() << rate << "/s, " << hz << " Hz, amplitude " << amplitude);
        ASSERT_TRUE(r.hasFrequency);
        const double tolerance = std::max(0.002 * hz, 1.0);
        EXPECT_NEAR(r.frequencyHz, hz, tolerance);
        EXPECT_NEAR(r.periodMs, 1000.0 / hz, 1000.0 / hz * tolerance / hz * 1.01);
        EXPECT_LT(DbError(r.rms, amplitude / std::sqrt(2.0)), 0.1);
        EXPECT_LT(DbError(r.peakToPeak, 2 * amplitude), 0.1);
        EXPECT_NEAR(r.toneDbfs, DbfsOfPeak(amplitude), 0.1);
        EXPECT_NEAR(r.rmsDbfs, DbfsOfPeak(amplitude), 0.1);
        EXPECT_FALSE(r.clipped);
        EXPECT_LE(r.maximum, amplitude + 2);
        EXPECT_GE(r.minimum, -amplitude - 2);
        worstFrequency = std::max(worstFrequency, std::fabs(r.frequencyHz / hz - 1));
        worstRms = std::max(worstRms, DbError(r.rms, amplitude / std::sqrt(2.0)));
        worstPeakToPeak = std::max(worstPeakToPeak, DbError(r.peakToPeak, 2 * amplitude));
      }
    }
    std::cout << rate << "/s: worst frequency error " << worstFrequency * 100 << " %, RMS "
              << worstRms << " dB, peak-to-peak " << worstPeakToPeak << " dB\n";
  }
}

// A square wave or sawtooth as a converter delivers it: its harmonics below
// the Nyquist frequency. Its RMS follows from them.
struct Periodic {
  Signal signal;
  double rms;
};

Periodic BandLimited(bool square, double amplitude, double hz, std::uint32_t rate) {
  std::vector<double> peaks(1, 0.0);  // of each harmonic
  for (int h = 1; h * hz < rate / 2.0; ++h) {
    const double sign = h % 2 ? 1.0 : -1.0;
    peaks.push_back(square ? (h % 2 ? 4 / std::numbers::pi / h : 0.0)
                           : sign * 2 / std::numbers::pi / h);
  }
  double meanSquare = 0;
  for (double& p : peaks) {
    p *= amplitude;
    meanSquare += p * p / 2;
  }
  return {[=](double t) {
            double v = 0;
            for (std::size_t h = 1; h < peaks.size(); ++h) {
              v += peaks[h] * std::sin(2 * std::numbers::pi * h * hz * t);
            }
            return v;
          },
          std::sqrt(meanSquare)};
}

// A quiet sine in noise is no wave with harmonics, so it needs no cycle and
// a half in the block: 100 Hz at 44100/s, 0.58 cycle.
TEST(Readout, ReadsAQuietSineInNoiseInPartOfACycle) {
  std::mt19937 random(29);
  for (int interval = 0; interval < 4; ++interval) {
    const Readout r = ReadQuarterSecond(Sine(20, 100), 44100, 0.5, random);
    ASSERT_TRUE(r.hasFrequency);
    EXPECT_NEAR(r.frequencyHz, 100, 1.0);
  }
}

// Fitting the harmonics with the fundamental keeps them from pulling it off
// its frequency, down to a cycle and a half per block.
TEST(Readout, ReadsPeriodicWavesThatAreNotSines) {
  std::mt19937 random(23);
  for (const std::uint32_t rate : kRates) {
    for (const double cycles : {1.6, 3.1, 13.3}) {
      for (const bool square : {true, false}) {
        const double hz = cycles * rate / kBlock;
        const Periodic wave = BandLimited(square, 8000, hz, rate);
        SCOPED_TRACE(testing::Message()
                     << rate << "/s, " << hz << " Hz" << (square ? " square" : " sawtooth"));
        const Readout r = ReadQuarterSecond(wave.signal, rate, 0.5, random);
        ASSERT_TRUE(r.hasFrequency);
        EXPECT_NEAR(r.frequencyHz, hz, std::max(0.002 * hz, 1.0));
        EXPECT_LT(DbError(r.rms, wave.rms), 0.1);
      }
    }
  }
}

struct EdgeCase {
  const char* name;
  Signal signal;
  bool hasFrequency;
  double frequencyHz;
  double rms;
  double peakToPeak;
  std::int16_t minimum;
  std::int16_t maximum;
  bool clipped;
};

// An ideal square wave, not band-limited: its samples are exactly +-amplitude.
double Square(double amplitude, double hz, double t) {
  return std::fmod(hz * t, 1.0) < 0.5 ? amplitude : -amplitude;
}

TEST(Readout, EdgeCases) {
  const double inf = std::numeric_limits<double>::infinity();
  const EdgeCase cases[] = {
      {"silence", [](double) { return 0.0; }, false, 0, 0, 0, 0, 0, false},
      {"DC", [](double) { return -1234.0; }, false, 0, 1234, 0, -1234, -1234, false},
      // The samples' extremes, not the crests of the fundamental, which lie
      // 4/pi further out. The harmonics that fold back from above the Nyquist
      // frequency are no harmonics of it: within 0.5 %.
      {"square wave", [](double t) { return Square(8000, 1000, t); }, true, 1000, 8000, 16000,
       -8000, 8000, false},
      {"square wave on DC", [](double t) { return 500 + Square(8000, 440, t); }, true, 440,
       std::sqrt(8000.0 * 8000 + 500 * 500), 16000, -7500, 8500, false},
      // Half a cycle of a square wave is a step, which fits many periods.
      {"square wave of 0.6 cycle per block", [](double t) { return Square(8000, 100, t); }, false,
       0, 8000, 16000, -8000, 8000, false},
      // Clipped flat at both rails; the flat tops are what the samples show.
      {"sine clipped at both rails", Sine(50000, 440), true, 440, 0, 65535, -32768, 32767, true},
      {"full-scale sine", Sine(32767, 440), true, 440, 32767 / std::sqrt(2.0), 65534, -32767, 32767,
       true},
      {"sine that never reaches the rails", Sine(32766.4, 440), true, 440, 32766.4 / std::sqrt(2.0),
       2 * 32766.4, -32766, 32766, false},
  };
  std::mt19937 random(5);
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Readout r = ReadQuarterSecond(c.signal, 44100, 0.0, random);
    EXPECT_EQ(r.blocks, 43);
    EXPECT_EQ(r.hasFrequency, c.hasFrequency);
    if (c.hasFrequency) {
      EXPECT_NEAR(r.frequencyHz, c.frequencyHz, 0.005 * c.frequencyHz);
    }
    if (c.rms > 0) {
      EXPECT_LT(DbError(r.rms, c.rms), 0.1);
    } else if (!c.clipped) {
      EXPECT_EQ(r.rmsDbfs, -inf);
    }
    EXPECT_NEAR(r.peakToPeak, c.peakToPeak, c.peakToPeak * 0.001);
    EXPECT_EQ(r.minimum, c.minimum);
    EXPECT_EQ(r.maximum, c.maximum);
    EXPECT_EQ(r.clipped, c.clipped);
  }
}

// A wave whose harmonics fold back from above the Nyquist frequency, as
// that of a program's square wave does, is still one wave: from a tenth of
// the rate to just under a quarter, where its third harmonic folds back 10
// dB below it.
TEST(Readout, ReadsWavesWhoseHarmonicsFoldBack) {
  std::mt19937 random(31);
  const std::pair<const char*, std::function<double(double hz, double t)>> waves[] = {
      {"square", [](double hz, double t) { return Square(8000, hz, t); }},
      {"sawtooth", [](double hz, double t) { return 16000 * (std::fmod(hz * t, 1.0) - 0.5); }},
      {"sine clipped at both rails",
       [](double hz, double t) { return 1.5 * 32767 * std::sin(2 * std::numbers::pi * hz * t); }},
  };
  for (const std::uint32_t rate : kRates) {
    for (const auto& [name, wave] : waves) {
      for (const double share : {0.1, 0.15, 0.24}) {
        const double hz = share * rate;
        SCOPED_TRACE(testing::Message() << rate << "/s, " << hz << " Hz " << name);
        const Readout r =
            ReadQuarterSecond([&wave, hz](double t) { return wave(hz, t); }, rate, 0.5, random);
        ASSERT_TRUE(r.hasFrequency);
        EXPECT_NEAR(r.frequencyHz, hz, 0.002 * hz);
      }
    }
  }
}

// The readout shows the frequency of one periodic wave, or "—": tones
// together, as in a chord, show "—" where another is within 20 dB of the
// strongest, tones that beat too; a tone over 20 dB below the wave, or
// noise, does not keep the wave from reading. A frequency of none of them
// (the median of blocks that read one tone or the other, or a wave between
// tones near a harmonic) is never shown. At every rate, for blocks and for
// trigger captures.
TEST(Readout, TonesTogetherReadOneWaveOrNothing) {
  struct Tone {
    double hz;
    double amplitude;
  };
  struct Mixture {
    const char* name;
    std::vector<Tone> tones;  // the strongest first
    double noise;             // standard deviation, sample units
    bool reads;               // the strongest tone's frequency; else "—"
  };
  const Mixture mixtures[] = {
      {"440 and 1000 Hz at half scale", {{440, 16384}, {1000, 16384}}, 0.5, false},
      {"440 and 1000 Hz 6 dB below", {{440, 16384}, {1000, 8192}}, 0.5, false},
      {"1000 and 440 Hz 12 dB below", {{1000, 16384}, {440, 4106}}, 0.5, false},
      {"a fifth, 1000 and 1500 Hz", {{1000, 10000}, {1500, 10000}}, 0.5, false},
      {"440 and 900 Hz 6 dB below, near the 2nd harmonic", {{440, 10000}, {900, 5000}}, 0.5, false},
      {"440 and 1340 Hz 10 dB below, near the 3rd harmonic",
       {{440, 10000}, {1340, 3162}},
       0.5,
       false},
      {"440 and 470 Hz, beating", {{440, 10000}, {470, 10000}}, 0.5, false},
      {"440 and 470 Hz 6 dB below, beating", {{440, 10000}, {470, 5000}}, 0.5, false},
      {"C major chord", {{261.63, 8000}, {329.63, 8000}, {392.00, 8000}}, 0.5, false},
      {"A major chord", {{440.00, 8000}, {554.37, 8000}, {659.26, 8000}}, 0.5, false},
      {"440 and 1000 Hz 26 dB below", {{440, 16384}, {1000, 820}}, 0.5, true},
      {"1000 and 440 Hz 26 dB below", {{1000, 16384}, {440, 820}}, 0.5, true},
      {"1000 Hz and its 2nd harmonic 10 dB below", {{1000, 10000}, {2000, 3162}}, 0.5, true},
      {"440 Hz 20 dB above noise", {{440, 4243}}, 300, true},
      {"440 Hz 10 dB above noise", {{440, 4243}}, 949, true},
  };
#ifdef __OPTIMIZE__
  constexpr int kIntervals = 2;
#else
  constexpr int kIntervals = 1;  // an unoptimised build, such as the sanitizers', is slower
#endif
  std::mt19937 random(37);
  for (const Mixture& mix : mixtures) {
    const Signal signal = [&mix](double t) {
      double v = 0;
      for (const Tone& tone : mix.tones) {
        v += tone.amplitude * std::sin(2 * std::numbers::pi * tone.hz * t + tone.hz);
      }
      return v;
    };
    const double hz = mix.tones.front().hz;
    for (const std::uint32_t rate : kRates) {
      for (const std::size_t size : {kBlock, 2 * kBlock}) {
        for (int interval = 0; interval < kIntervals; ++interval) {
          SCOPED_TRACE(testing::Message() << mix.name << ", " << rate << "/s, " << size
                                          << " samples, interval " << interval);
          const Readout r = ReadQuarterSecond(signal, rate, mix.noise, random, size);
          EXPECT_EQ(r.hasFrequency, mix.reads) << r.frequencyHz << " Hz";
          if (r.hasFrequency) {
            EXPECT_NEAR(r.frequencyHz, hz, std::max(0.002 * hz, 1.0));
          }
        }
      }
    }
  }
}

TEST(Readout, NoiseHasNoFrequency) {
  std::mt19937 random(9);
  for (const std::uint32_t rate : kRates) {
    const Readout r = ReadQuarterSecond([](double) { return 0.0; }, rate, 3000.0, random);
    EXPECT_FALSE(r.hasFrequency) << rate << "/s: " << r.frequencyHz << " Hz";
    EXPECT_LT(DbError(r.rms, 3000.0), 0.5) << rate;
  }
}

// A tone in a quarter of the blocks is not the interval's frequency; the
// median ignores a minority of wild blocks.
TEST(Readout, CombinesBlocksByMedianAndMajority) {
  BlockMeasurement tone;
  tone.hasTone = true;
  BlockMeasurement quiet;
  ReadoutAccumulator readout;
  for (const double hz : {440.0, 441.0, 9000.0, 439.0, 20.0}) {
    tone.frequencyHz = hz;
    readout.Add(tone);
  }
  EXPECT_EQ(readout.Result().frequencyHz, 440.0);
  for (int i = 0; i < 6; ++i) readout.Add(quiet);
  EXPECT_FALSE(readout.Result().hasFrequency);
  readout.Clear();
  EXPECT_EQ(readout.Result().blocks, 0);
  for (const double hz : {440.0, 442.0}) {
    tone.frequencyHz = hz;
    readout.Add(tone);
  }
  EXPECT_EQ(readout.Result().frequencyHz, 441.0);
}

// Medians of a handful of blocks, each known: an odd count takes the middle
// value, an even count the mean of the middle two, ties and all, which the
// mean of all blocks misses in every case. Blocks without a tone count
// against the majority but not in the medians; the peak-to-peak is twice the
// median amplitude where most blocks are sines, else the samples' extremes.
TEST(Readout, MediansOfKnownBlocks) {
  struct Tone {
    double hz;
    double amplitude;
  };
  struct Case {
    const char* name;
    std::vector<Tone> tones;  // blocks with a pure sine, in the order added
    int toneless;             // blocks without, added after them
    bool hasFrequency;
    double frequencyHz;
    double peakToPeak;
  };
  const Case cases[] = {
      {"one block", {{440, 1000}}, 0, true, 440, 2000},
      {"odd count", {{1003, 8300}, {1000, 8000}, {1001, 8100}}, 0, true, 1001, 16200},
      {"even count",
       {{1004.5, 8000}, {1000, 8300}, {1003, 8100}, {1001, 8200}},
       0,
       true,
       1002,
       16300},
      {"even count, ties in the middle",
       {{1002, 8000}, {1000, 8000}, {1002, 8000}, {1002, 8300}},
       0,
       true,
       1002,
       16000},
      {"even count, tied halves",
       {{1004, 8000}, {1000, 8400}, {1004, 8000}, {1000, 8400}},
       0,
       true,
       1002,
       16400},
      {"half the blocks without a tone",
       {{1000, 8000}, {1005, 8100}, {1001, 8300}},
       3,
       true,
       1001,
       16200},
      {"most blocks without a tone",
       {{1000, 8000}, {1005, 8100}, {1001, 8300}},
       4,
       false,
       0,
       18000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadoutAccumulator readout;
    BlockMeasurement block;
    block.minimum = -9000;
    block.maximum = 9000;
    block.hasTone = block.pureSine = true;
    double squareSum = 0.0;
    for (const Tone& tone : c.tones) {
      block.frequencyHz = tone.hz;
      block.amplitude = tone.amplitude;
      squareSum += tone.amplitude * tone.amplitude;
      readout.Add(block);
    }
    for (int i = 0; i < c.toneless; ++i) readout.Add(BlockMeasurement{});
    const Readout r = readout.Result();
    EXPECT_EQ(r.blocks, static_cast<std::int32_t>(c.tones.size()) + c.toneless);
    EXPECT_EQ(r.hasFrequency, c.hasFrequency);
    EXPECT_DOUBLE_EQ(r.frequencyHz, c.frequencyHz);
    EXPECT_DOUBLE_EQ(r.peakToPeak, c.peakToPeak);
    if (c.hasFrequency) {
      // The tone's level is the power average of its blocks' fundamentals.
      EXPECT_DOUBLE_EQ(r.toneDbfs, DbfsOfPeak(std::sqrt(squareSum / c.tones.size())));
    }
  }
}

// The medians take the newest 256 blocks: a tone that held the interval's
// first blocks but no longer most of the newest reads no frequency.
TEST(Readout, MediansTakeTheNewestBlocks) {
  BlockMeasurement tone;
  tone.hasTone = true;
  tone.frequencyHz = 1000;
  tone.amplitude = 8000;
  ReadoutAccumulator readout;
  for (int i = 0; i < 256; ++i) readout.Add(tone);
  for (int i = 0; i < 129; ++i) readout.Add(BlockMeasurement{});
  EXPECT_EQ(readout.Result().blocks, 385);
  EXPECT_FALSE(readout.Result().hasFrequency);
  tone.frequencyHz = 500;
  for (int i = 0; i < 128; ++i) readout.Add(tone);
  EXPECT_EQ(readout.Result().frequencyHz, 500.0);
}

// Blocks that read different tones, or one tone at a level that rises and
// falls, are no one wave: their median (here the 719.8 Hz of 439.6 and 1000
// Hz) would be a frequency of none. A tone that most blocks agree on, to
// 0.5 % or 2 Hz of the median and 5 % of its level, reads as the median of
// those blocks.
TEST(Readout, BlocksReadOneToneOrNone) {
  struct Run {
    double hz;
    double amplitude;
    int blocks;
  };
  struct Case {
    const char* name;
    std::vector<Run> runs;
    bool hasFrequency;
    double frequencyHz;
  };
  const Case cases[] = {
      {"two tones, as many blocks each", {{439.6, 8000, 22}, {1000, 8000, 22}}, false, 0},
      {"two tones, one in just over half the blocks",
       {{439.6, 8000, 23}, {1000, 8000, 21}},
       true,
       439.6},
      {"three tones", {{261.6, 8000, 15}, {329.6, 8000, 15}, {392, 8000, 15}}, false, 0},
      {"a tone in most blocks", {{440, 8000, 30}, {1000, 8000, 13}}, true, 440},
      {"within 0.5 % of their median", {{1000, 8000, 11}, {1009.9, 8000, 11}}, true, 1004.95},
      {"further", {{1000, 8000, 11}, {1010.1, 8000, 11}}, false, 0},
      {"within 2 Hz at 100 Hz", {{100, 8000, 11}, {103.9, 8000, 11}}, true, 101.95},
      {"further at 100 Hz", {{100, 8000, 11}, {104.1, 8000, 11}}, false, 0},
      {"within 5 % in level", {{440, 8000, 11}, {440, 8780, 11}}, true, 440},
      {"further in level", {{440, 8000, 11}, {440, 8880, 11}}, false, 0},
      {"a level that beats", {{455, 2000, 11}, {455, 8000, 11}, {455, 14000, 11}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadoutAccumulator readout;
    BlockMeasurement block;
    block.hasTone = true;
    for (const Run& run : c.runs) {
      block.frequencyHz = run.hz;
      block.amplitude = run.amplitude;
      for (int i = 0; i < run.blocks; ++i) readout.Add(block);
    }
    const Readout r = readout.Result();
    EXPECT_EQ(r.hasFrequency, c.hasFrequency) << r.frequencyHz;
    if (c.hasFrequency) {
      EXPECT_NEAR(r.frequencyHz, c.frequencyHz, 1e-9);
    }
  }
}

}  // namespace
