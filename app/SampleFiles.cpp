// std::to_chars, never printf: it ignores the locale, so a desktop set to
// a decimal comma still writes points, and the comma stays the separator.
#include "app/SampleFiles.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

void Append16(std::string& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFFu));
  bytes.push_back(static_cast<char>(value >> 8));
}

void Append32(std::string& bytes, std::uint32_t value) {
  Append16(bytes, static_cast<std::uint16_t>(value & 0xFFFFu));
  Append16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void AppendNumber(std::string& text, double value) {
  if (std::isnan(value)) {
    text += "nan";  // to_chars would write the sign of the NaN
    return;
  }
  char digits[400];  // fixed notation of the largest double has 309 digits
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  text.append(digits, result.ptr);
}

}  // namespace

std::string WavFile(std::span<const std::int16_t> samples, std::uint32_t sampleRateHz) {
  constexpr std::uint32_t kHeaderAfterSize = 36;  // header bytes after the RIFF size field
  constexpr std::uint16_t kBytesPerSample = 2;
  constexpr std::size_t kMaxSamples = (0xFFFFFFFFu - kHeaderAfterSize) / kBytesPerSample;
  if (samples.size() > kMaxSamples) throw std::length_error("too many samples for a WAV file");
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::string bytes;
  bytes.reserve(std::size_t{kHeaderAfterSize} + 8 + dataBytes);
  bytes += "RIFF";
  Append32(bytes, kHeaderAfterSize + dataBytes);
  bytes += "WAVEfmt ";
  Append32(bytes, 16);  // the size of the PCM format fields that follow
  Append16(bytes, 1);   // PCM
  Append16(bytes, 1);   // mono
  Append32(bytes, sampleRateHz);
  Append32(bytes, sampleRateHz * kBytesPerSample);  // bytes per second
  Append16(bytes, kBytesPerSample);                 // bytes per frame
  Append16(bytes, 16);                              // bits per sample
  bytes += "data";
  Append32(bytes, dataBytes);
  for (const std::int16_t sample : samples) Append16(bytes, static_cast<std::uint16_t>(sample));
  return bytes;
}

std::string SpectrumCsv(std::span<const double> levelsDbfs, std::uint32_t sampleRateHz,
                        std::size_t transformLength) {
  std::string text = "frequency_hz,level_dbfs\n";
  for (std::size_t k = 0; k < levelsDbfs.size(); ++k) {
    // k * rate is exact in a double, so the frequency is rounded once.
    const double hz = static_cast<double>(k) * sampleRateHz / static_cast<double>(transformLength);
    AppendNumber(text, hz);
    text += ',';
    AppendNumber(text, levelsDbfs[k]);
    text += '\n';
  }
  return text;
}
