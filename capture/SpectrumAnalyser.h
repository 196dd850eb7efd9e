// The analyser behind the spectrum when any of its settings leaves the
// design's: the window, the transform's length, the frequency axis and the
// averaging. It owns its settings, a transform for each length it has used
// (made once), the window, the bins' levels and averaged powers, the
// columns' levels and when it last updated. The block handler hands it each
// block; it updates at least 20 times a second at every length, its windows
// overlapping, and the drawing shows its newest columns.
//
// Time here is the samples' own: the time between two updates is the
// samples captured between them over the rate, so the averaging follows the
// signal and not the event loop. Window thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/SpectrumAverage.h"
#include "analysis/fft/LongTransform.h"
#include "capture/SpectrumSettings.h"
#include "display/axes/ColumnMap.h"

class SampleHistory;

// What the analysis is of; when any of it changes, the averaging restarts.
struct AnalysisBasis {
  std::uint32_t rateHz = 0;
  std::string source;        // the server's name of the source, as applied
  std::uint32_t device = 0;  // the open device: a reopen, which every Start makes
  bool operator==(const AnalysisBasis&) const = default;
};

// One block as the analyser takes it.
struct AnalysedBlock {
  // The newest ScreenWidth samples of the block: what length 256 analyses.
  std::span<const std::int16_t> newest;
  // The samples the device captured for the block (one screen, or two
  // while the trigger is on).
  std::size_t captured = 0;
  // The device's history, or null; and the history index just past the
  // block's last sample, when the service knows where the block lies in it.
  const SampleHistory* history = nullptr;
  std::optional<std::uint64_t> end;
  int columns = 256;  // the screen's width
};

class SpectrumAnalyser {
 public:
  // The fewest updates a second the analyser makes, whatever its length.
  static constexpr std::uint32_t kUpdatesPerSecond = 20;

  const SpectrumSettings& Settings() const { return settings_; }
  // New settings; the analysis starts afresh at the next block.
  void Choose(const SpectrumSettings& settings);
  // The next block updates at once, and the averaging starts from it.
  void Restart();

  // Takes a block captured under `basis`, and updates when one is due: at
  // the first block since a restart, and then once at least Hop() samples
  // have been captured since the last update. True when it updated.
  bool Take(const AnalysisBasis& basis, const AnalysedBlock& block);

  // The samples between updates for a block of `captured` samples at
  // `rateHz`: whole blocks, as many as keep 20 updates a second, and no
  // more than the length, so every sample is in at least one window.
  std::size_t Hop(std::uint32_t rateHz, std::size_t captured) const;

  // The columns' levels in dBFS at the last update, each finite or
  // -infinity; empty before the first update since a restart, or when the
  // memory for the analysis could not be had.
  std::span<const double> ColumnLevels() const { return columns_; }
  // The bins' levels in dBFS behind those columns, bin k at k·rate/Points()
  // for k up to Points()/2; empty when the columns are.
  std::span<const double> BinLevels() const {
    return columns_.empty() ? std::span<const double>() : std::span<const double>(levels_);
  }
  // The transform's points at the last update: the length, or the design's
  // four screens that length 256 is padded to.
  std::size_t Points() const { return levels_.empty() ? 0 : 2 * (levels_.size() - 1); }
  // Updates made since the analyser was made.
  std::uint64_t Updates() const { return updates_; }

 private:
  void Update(const AnalysedBlock& block, double elapsedSeconds);
  // The samples to analyse, oldest first: the newest block at length 256,
  // otherwise the newest Length() samples of the history up to the block's
  // end, or fewer while it holds fewer since its restart.
  std::span<const std::int16_t> Samples(const AnalysedBlock& block);
  LongTransform& Transform(std::size_t points);
  const ColumnMap& Map(std::size_t points, int columns);
  // The window of `points` points, made when the kind or size changes.
  void MakeWindow(std::size_t points);

  SpectrumSettings settings_;
  AnalysisBasis basis_;
  bool fresh_ = true;            // no update since the last restart
  bool failed_ = false;          // out of memory until the next restart
  std::size_t sinceUpdate_ = 0;  // samples captured since the last update
  std::uint64_t updates_ = 0;

  std::map<std::size_t, std::unique_ptr<LongTransform>> transforms_;  // by points
  std::optional<ColumnMap> map_;
  SpectrumAxis mapAxis_ = SpectrumAxis::Quarter;
  std::uint32_t mapRateHz_ = 0;
  std::vector<double> window_;
  SpectrumWindowKind windowKind_ = SpectrumWindowKind::Rectangle;
  double windowSum_ = 0.0;
  std::vector<std::int16_t> stretch_;  // the history's samples, copied out
  std::vector<double> power_;
  std::vector<double> levels_;
  SpectrumAverage average_;
  std::vector<double> columns_;
};
