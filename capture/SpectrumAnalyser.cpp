#include "capture/SpectrumAnalyser.h"

#include <algorithm>
#include <new>

#include "analysis/BinPowers.h"
#include "analysis/SpectrumWindow.h"
#include "analysis/fft/ZeroPad.h"
#include "platform/wavein/SampleHistory.h"

void SpectrumAnalyser::Choose(const SpectrumSettings& settings) {
  settings_ = settings;
  Restart();
}

void SpectrumAnalyser::Restart() {
  average_.Restart();
  fresh_ = true;
  failed_ = false;
  sinceUpdate_ = 0;
  columns_.clear();
}

std::size_t SpectrumAnalyser::Hop(std::uint32_t rateHz, std::size_t captured) const {
  const std::size_t block = std::max<std::size_t>(captured, 1);
  const std::size_t blocks = std::max<std::size_t>(rateHz / (kUpdatesPerSecond * block), 1);
  return std::min(block * blocks, settings_.Length());
}

bool SpectrumAnalyser::Take(const AnalysisBasis& basis, const AnalysedBlock& block) {
  if (basis != basis_) {
    basis_ = basis;
    Restart();
  }
  sinceUpdate_ += block.captured;
  if (failed_ || basis_.rateHz == 0 || block.newest.empty()) return false;
  if (!fresh_ && sinceUpdate_ < Hop(basis_.rateHz, block.captured)) return false;
  const double elapsedSeconds = fresh_ ? 0.0 : static_cast<double>(sinceUpdate_) / basis_.rateHz;
  try {
    Update(block, elapsedSeconds);
  } catch (const std::bad_alloc&) {
    // Nothing is shown rather than a spectrum of half-made memory; the
    // next restart (a setting, a Start) tries again.
    failed_ = true;
    columns_.clear();
    return false;
  }
  fresh_ = false;
  sinceUpdate_ = 0;
  ++updates_;
  return true;
}

void SpectrumAnalyser::Update(const AnalysedBlock& block, double elapsedSeconds) {
  const std::size_t length = settings_.Length();
  const std::size_t points = std::max(length, kBlockPoints);
  const std::span<const std::int16_t> samples = Samples(block);
  MakeWindow(samples.size());

  LongTransform& transform = Transform(points);
  const std::span<double> input = transform.Input();
  // The rest pads: a transform is shared by the lengths of its size.
  ZeroPad(samples, input);
  for (std::size_t n = 0; n < samples.size(); ++n) input[n] *= window_[n];
  const std::span<const std::complex<double>> bins = transform.Run();

  // Levels through the powers, with averaging or without: a square and a
  // log10 cost far less than the hypot of |X| and its log10.
  power_.resize(bins.size());
  levels_.resize(bins.size());
  BinPowers(bins, windowSum_, power_);
  const double tau = settings_.AveragingSeconds();
  PowerLevels(tau > 0.0 ? average_.Update(power_, elapsedSeconds, tau) : std::span(power_),
              levels_);
  const ColumnMap& map = Map(points, block.columns);
  columns_.resize(map.Columns().size());
  map.Map(levels_, columns_);
}

std::span<const std::int16_t> SpectrumAnalyser::Samples(const AnalysedBlock& block) {
  const std::size_t length = settings_.Length();
  const SampleHistory* history = block.history;
  if (length <= block.newest.size() || !history) {
    return block.newest.first(std::min(length, block.newest.size()));
  }
  // Past the newest sample held would be samples not yet appended.
  const std::uint64_t end = std::min(block.end.value_or(history->Total()), history->Total());
  const std::uint64_t oldest = history->Total() - history->Size();
  const std::size_t held =
      end > oldest ? static_cast<std::size_t>(std::min<std::uint64_t>(end - oldest, length)) : 0;
  // A history that lost the block (a restart since) has nothing of it.
  if (held < block.newest.size()) return block.newest;
  stretch_.resize(length);
  const std::size_t copied = history->CopyFrom(end - held, std::span(stretch_).first(held));
  if (copied < block.newest.size()) return block.newest;
  return std::span<const std::int16_t>(stretch_).first(copied);
}

LongTransform& SpectrumAnalyser::Transform(std::size_t points) {
  std::unique_ptr<LongTransform>& transform = transforms_[points];
  if (!transform) transform = std::make_unique<LongTransform>(points);
  return *transform;
}

const ColumnMap& SpectrumAnalyser::Map(std::size_t points, int columns) {
  const SpectrumAxis axis = settings_.Axis();
  if (!map_ || map_->Bins() != points / 2 + 1 ||
      map_->Columns().size() != static_cast<std::size_t>(columns) || mapAxis_ != axis ||
      mapRateHz_ != basis_.rateHz) {
    map_.emplace(axis, basis_.rateHz, points, columns);
    mapAxis_ = axis;
    mapRateHz_ = basis_.rateHz;
  }
  return *map_;
}

void SpectrumAnalyser::MakeWindow(std::size_t points) {
  const SpectrumWindowKind kind = settings_.Window();
  if (window_.size() == points && windowKind_ == kind && windowSum_ > 0.0) return;
  // While the history fills after a restart the window spans what it holds,
  // so a tone reads its level from the first update, only less sharply.
  window_.resize(points);
  FillSpectrumWindow(kind, window_);
  windowKind_ = kind;
  windowSum_ = WindowSum(window_);
}
