// The files "Сохранить отсчёты" writes, built in memory: the samples shown
// as a WAV file, the spectrum shown as CSV text. Pure: no Qt, no locale;
// the caller writes the bytes (and replaces the old file) as it likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A RIFF WAVE file of 16-bit mono PCM at `sampleRateHz`: the 44-byte
// header (a "fmt " chunk of 16 bytes, then the "data" chunk), every field
// little-endian, then the samples in order. At most 2147483629 samples,
// as the header's 32-bit sizes allow; more throws std::length_error.
std::string WavFile(std::span<const std::int16_t> samples, std::uint32_t sampleRateHz);

// CSV text: the line "frequency_hz,level_dbfs", then a line per bin k of
// levelsDbfs, "frequency,level", where the frequency is k * sampleRateHz /
// transformLength Hz. Numbers are written with a point and no exponent, in
// the fewest digits that read back as the same double (0, 10.7666015625,
// -6.020599913279624); a level of -infinity (a bin of no signal) is
// written "-inf", +infinity "inf" and NaN "nan", as spreadsheets, Python
// and numpy read them. Lines end in "\n".
std::string SpectrumCsv(std::span<const double> levelsDbfs, std::uint32_t sampleRateHz,
                        std::size_t transformLength);
