// The distortion readouts of a sample history: a stretch is measured only
// when the history holds the meter's length unbroken, since its restart and
// since samples were lost; without a history the last readout stays.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "capture/HistoryDistortion.h"
#include "platform/wavein/SampleHistory.h"
#include "tests/support/DistortedTone.h"

namespace {

constexpr std::uint32_t kRate = 32000;
constexpr std::size_t kHalf = 8192;  // half the meter's length

TEST(HistoryDistortionTest, MeasuresOnlyTheMetersLengthUnbroken) {
  std::mt19937 random(5);
  const std::vector<std::int16_t> tone =
      Render({.hz = 1003.7, .levelDbfs = -6.0, .harmonicsDbc = {-60}}, kRate, 6 * kHalf, random);
  std::size_t played = 0;
  SampleHistory history;
  HistoryDistortion distortion;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool withHistory;
    DistortionState state;
  };
  // The tone goes on where it left off, so only a loss or a restart breaks it.
  const auto add = [&](std::size_t halves) {
    return [&, halves] {
      history.Append(std::span(tone).subspan(played, halves * kHalf));
      played += halves * kHalf;
    };
  };
  const Step steps[] = {
      {"half the length", add(1), true, DistortionState::TooFewSamples},
      {"the whole length", add(1), true, DistortionState::Measured},
      {"no history: capture stopped", [] {}, false, DistortionState::Measured},
      {"samples lost, then half the length",
       [&] {
         history.NoteLost(100);
         add(1)();
       },
       true, DistortionState::TooFewSamples},
      {"the whole length after the loss", add(2), true, DistortionState::Measured},
      {"a restart, then half the length",
       [&] {
         history.Restart();
         add(1)();
       },
       true, DistortionState::TooFewSamples},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const DistortionReadout& readout =
        distortion.Look(step.withHistory ? &history : nullptr, kRate);
    EXPECT_EQ(static_cast<int>(readout.state), static_cast<int>(step.state));
  }
}

}  // namespace
