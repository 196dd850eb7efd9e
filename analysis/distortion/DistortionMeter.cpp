#include "analysis/distortion/DistortionMeter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <complex>

#include "analysis/Dbfs.h"
#include "analysis/SpectrumWindow.h"
#include "analysis/distortion/TransformAt.h"

namespace {

// The seven-term Blackman-Harris window (sidelobes at -180 dB), its signs
// folded in: a0 - a1 cos + a2 cos - ...
constexpr std::array<long double, 7> kWindow{
    0.27105140069342L, -0.43329793923448L, 0.21812299954311L, -0.06592544638803L,
    0.01081174209837L, -0.00077658482522L, 0.00001388721735L};

// A tone's main lobe reaches this many bins either side of its frequency:
// one per term of the window. Beyond it lie only the sidelobes.
constexpr double kLobeBins = 7.0;

constexpr int kLastHarmonic = 9;
constexpr double kBandLowHz = 20.0;
constexpr double kBandHighHz = 20000.0;

// A tone holds more than this share of the power about the mean to be the
// fundamental: more than all else together.
constexpr double kFundamentalShare = 0.5;

// At least this share of the samples at the rails is a clipped signal. A
// full-scale sine rounds onto them a few tenths of a percent of the time.
constexpr std::size_t kClippedPercent = 1;

bool InLobe(double bin, double centre) { return std::fabs(bin - centre) < kLobeBins; }

// The offset, within half a bin, of the top of the parabola through the
// logarithms of three bins' powers: a start close enough for PeakTop.
double VertexOffset(double left, double middle, double right) {
  if (!(left > 0.0 && middle > 0.0 && right > 0.0)) return 0.0;
  const double l = std::log(left);
  const double m = std::log(middle);
  const double r = std::log(right);
  const double bend = l - 2.0 * m + r;
  if (!(bend < 0.0)) return 0.0;
  return std::clamp(0.5 * (l - r) / bend, -0.5, 0.5);
}

// A ratio the readout can show: finite and above 0.
std::optional<double> Shown(double ratio) {
  if (std::isfinite(ratio) && ratio > 0.0) return ratio;
  return std::nullopt;
}

// What the samples alone say of a stretch with nothing to measure.
DistortionState Screen(std::span<const std::int16_t> samples) {
  const auto [lowest, highest] = std::ranges::minmax(samples);
  if (lowest == highest) return lowest == 0 ? DistortionState::Silence : DistortionState::Constant;
  const auto railed =
      std::ranges::count_if(samples, [](std::int16_t s) { return s == -32768 || s == 32767; });
  if (100 * static_cast<std::size_t>(railed) >= kClippedPercent * samples.size()) {
    return DistortionState::Clipped;
  }
  return DistortionState::Measured;
}

}  // namespace

DistortionMeter::DistortionMeter(std::size_t length)
    : window_(length), samples_(length), transform_(length), power_(length / 2 + 1) {
  assert(length >= 256 && (length & (length - 1)) == 0);
  FillCosineSumWindow(kWindow, window_);
  windowSum_ = WindowSum(window_);
  long double squares = 0.0L;
  for (const double w : window_) squares += static_cast<long double>(w) * w;
  windowSquares_ = static_cast<double>(squares);
}

double DistortionMeter::LowestFundamentalHz(std::uint32_t sampleRateHz) const {
  return 2.0 * kLobeBins * sampleRateHz / static_cast<double>(Length());
}

double DistortionMeter::HighestFundamentalHz(std::uint32_t sampleRateHz) const {
  return (static_cast<double>(Length() / 2) - kLobeBins) * sampleRateHz /
         static_cast<double>(Length());
}

DistortionReadout DistortionMeter::Measure(std::span<const std::int16_t> samples,
                                           std::uint32_t sampleRateHz) {
  return Measure({}, samples, sampleRateHz);
}

DistortionReadout DistortionMeter::Measure(std::span<const std::int16_t> older,
                                           std::span<const std::int16_t> newer,
                                           std::uint32_t sampleRateHz) {
  const std::size_t points = Length();
  if (older.size() + newer.size() < points) return {};
  const std::size_t fromNewer = std::min(points, newer.size());
  const auto start = std::copy(older.end() - static_cast<std::ptrdiff_t>(points - fromNewer),
                               older.end(), samples_.begin());
  std::copy(newer.end() - static_cast<std::ptrdiff_t>(fromNewer), newer.end(), start);
  return MeasureStretch(sampleRateHz);
}

double DistortionMeter::TransformStretch() {
  // The window's own mean: taking it out leaves DC nothing to leak, whatever
  // its size, and changes only the bins within DC's lobe.
  const std::size_t points = Length();
  long double weighted = 0.0L;
  for (std::size_t n = 0; n < points; ++n) weighted += window_[n] * samples_[n];
  const double mean = static_cast<double>(weighted / windowSum_);
  const std::span<double> windowed = transform_.Input();
  for (std::size_t n = 0; n < points; ++n) windowed[n] = window_[n] * (samples_[n] - mean);
  const std::span<const std::complex<double>> bins = transform_.Run();
  double total = 0.0;
  for (std::size_t k = 0; k < power_.size(); ++k) {
    power_[k] = std::norm(bins[k]);
    if (k < points / 2) total += power_[k];
  }
  return total;
}

DistortionReadout DistortionMeter::MeasureStretch(std::uint32_t sampleRateHz) {
  DistortionReadout readout;
  readout.state = Screen(samples_);
  if (readout.state != DistortionState::Measured) return readout;
  const double total = TransformStretch();
  const std::size_t half = Length() / 2;

  // The strongest bin's lobe must hold more than all the rest before its top
  // is searched for: noise, clicks and even mixtures have no fundamental.
  const auto strongest = static_cast<std::size_t>(
      std::max_element(power_.begin() + 1, power_.begin() + half) - power_.begin());
  double lobe = 0.0;
  for (std::size_t k = 0; k < half; ++k) {
    if (InLobe(static_cast<double>(k), static_cast<double>(strongest))) lobe += power_[k];
  }
  readout.state = DistortionState::NoFundamental;
  if (!(lobe > kFundamentalShare * total)) return readout;
  const double highestBin = static_cast<double>(half) - kLobeBins;
  const auto range = [&](double bin) {
    if (bin < 2.0 * kLobeBins) return DistortionState::TooLow;
    if (bin > highestBin) return DistortionState::TooHigh;
    return DistortionState::Measured;
  };
  // The top lies within a bin of the strongest: a bin's benefit of the doubt.
  readout.state = range(static_cast<double>(strongest) + (strongest < half / 2 ? 1.0 : -1.0));
  if (readout.state != DistortionState::Measured) return readout;

  const std::span<const double> windowed = transform_.Input();
  const std::optional<double> top = PeakTop(
      windowed, static_cast<double>(strongest) +
                    VertexOffset(power_[strongest - 1], power_[strongest], power_[strongest + 1]));
  readout.state = DistortionState::NoFundamental;
  if (!top) return readout;
  const double peak = 2.0 * std::abs(TransformAt(windowed, *top)) / windowSum_;
  const double signal = peak * peak / 2.0;
  const double perBin = 2.0 / (static_cast<double>(Length()) * windowSquares_);
  if (!(signal > kFundamentalShare * perBin * total)) return readout;
  readout.state = range(*top);
  if (readout.state != DistortionState::Measured) return readout;

  readout.frequencyHz = *top * sampleRateHz / static_cast<double>(Length());
  readout.levelDbfs = DbfsOfPeak(peak);
  // The harmonics whose whole lobe lies below F/2; the rest fold back, and
  // count as noise.
  int lastHarmonic = 1;
  double harmonicSquares = 0.0;
  for (int h = 2; h <= kLastHarmonic && h * *top <= highestBin; ++h) {
    const double ratio = 2.0 * std::abs(TransformAt(windowed, h * *top)) / windowSum_ / peak;
    harmonicSquares += ratio * ratio;
    if (h - 2 < static_cast<int>(readout.harmonics.size())) readout.harmonics[h - 2] = Shown(ratio);
    lastHarmonic = h;
  }
  if (lastHarmonic >= 2) readout.thd = Shown(std::sqrt(harmonicSquares));
  ReadNoise(*top, lastHarmonic, signal, sampleRateHz, readout);
  return readout;
}

void DistortionMeter::ReadNoise(double top, int lastHarmonic, double signal,
                                std::uint32_t sampleRateHz, DistortionReadout& readout) const {
  // Every bin below F/2 is noise, or in a lobe of DC, of the fundamental or
  // of a harmonic. The sums that leave out DC and the fundamental count the
  // noise of one bin for each bin they leave out.
  const double binHz = static_cast<double>(sampleRateHz) / static_cast<double>(Length());
  const double bandLow = kBandLowHz / binHz;
  const double bandHigh = std::min(kBandHighHz, sampleRateHz / 2.0) / binHz;
  const std::size_t half = Length() / 2;
  double noise = 0.0;
  std::size_t noiseBins = 0;
  double all = 0.0;  // all but DC and the fundamental, 0 to F/2
  std::size_t allLeftOut = 0;
  double band = 0.0;  // all but DC and the fundamental, 20 Hz to min(20 kHz, F/2)
  std::size_t bandLeftOut = 0;
  for (std::size_t k = 0; k < half; ++k) {
    const auto bin = static_cast<double>(k);
    const bool inBand = bin >= bandLow && bin < bandHigh;
    if (InLobe(bin, 0.0) || InLobe(bin, top)) {
      ++allLeftOut;
      bandLeftOut += inBand ? 1 : 0;
      continue;
    }
    all += power_[k];
    band += inBand ? power_[k] : 0.0;
    const double nearest = std::round(bin / top);
    if (nearest >= 2 && nearest <= lastHarmonic && InLobe(bin, nearest * top)) continue;
    noise += power_[k];
    ++noiseBins;
  }
  if (noiseBins == 0) return;
  // Powers in squared sample units: the mean square of what the bins hold.
  const double perBin = 2.0 / (static_cast<double>(Length()) * windowSquares_);
  const double binNoise = noise / static_cast<double>(noiseBins);
  const auto withLeftOut = [&](double sum, std::size_t leftOut) {
    return perBin * (sum + binNoise * static_cast<double>(leftOut));
  };
  readout.thdPlusNoise = Shown(std::sqrt(withLeftOut(band, bandLeftOut) / signal));
  readout.sinad = Shown(std::sqrt(signal / withLeftOut(all, allLeftOut)));
  readout.snr = Shown(std::sqrt(signal / withLeftOut(0.0, half)));
}
