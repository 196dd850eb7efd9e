// The recent samples of one capture device's input, every one of them in
// the order the server delivered them: a ring of mono 16-bit samples of a
// fixed capacity. The block queue shows snapshots; this keeps the stream,
// so that analyses longer than a block, and stretches longer than a
// screen, have every sample to work on. Pure C++; one thread only (the
// window's, for the histories the wave input service keeps).
//
// Samples are numbered from 0 at the last restart: the history index. The
// newest Capacity() of them are held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class SampleHistory {
 public:
  // Samples held: the longest transform (65536) and more than a second
  // beside it, or a 2 s span at 44100 samples/s with as long again before
  // it for the trigger to be searched in.
  static constexpr std::size_t kCapacity = std::size_t{1} << 18;

  explicit SampleHistory(std::size_t capacity = kCapacity);

  // Forgets every sample and loss: the next sample appended is index 0.
  void Restart();
  // Appends `samples` after the newest; of more than the capacity, only the
  // newest Capacity() stay held.
  void Append(std::span<const std::int16_t> samples);
  // Samples the stream lost before the next one appended. They take no
  // index: the history goes on as though they never were, so any loss
  // means the history is not one unbroken stretch since the restart.
  void NoteLost(std::uint64_t samples) { lost_ += samples; }

  // Samples appended since the restart: the index of the next one.
  std::uint64_t Total() const { return total_; }
  // Samples lost since the restart.
  std::uint64_t Lost() const { return lost_; }
  // Samples held: the indices [Total() - Size(), Total()).
  std::size_t Size() const;
  std::size_t Capacity() const { return ring_.size(); }

  // Copies the samples from index `first` on into `out`, as many as are
  // held in a row from there: out[i] is sample first + i. Returns how many
  // were copied, 0 when `first` is no longer held or not yet appended.
  std::size_t CopyFrom(std::uint64_t first, std::span<std::int16_t> out) const;
  // Copies the newest out.size() samples, the newest last. Returns how many
  // were held; when fewer than asked, the start of `out` is zeros.
  std::size_t CopyLatest(std::span<std::int16_t> out) const;

 private:
  std::vector<std::int16_t> ring_;  // sample i at i % Capacity()
  std::uint64_t total_ = 0;
  std::uint64_t lost_ = 0;
};
