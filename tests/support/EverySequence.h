// Exhaustive inputs for oracle tests: every sequence of samples up to a
// length, drawn from a few values chosen at the boundaries that matter.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Calls visit(samples) with every sequence of 1 to maxLength values drawn
// from `values`, shortest first; `samples` is reused from call to call.
// Stops at the first fatal failure, so a fault is reported once.
template <class Visit>
void ForEverySequence(std::span<const std::int16_t> values, std::size_t maxLength, Visit visit) {
  std::vector<std::int16_t> samples;
  for (std::size_t length = 1; length <= maxLength; ++length) {
    samples.resize(length);
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= values.size();
    for (std::size_t code = 0; code < combinations; ++code) {
      for (std::size_t i = 0, c = code; i < length; ++i, c /= values.size()) {
        samples[i] = values[c % values.size()];
      }
      visit(samples);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}
