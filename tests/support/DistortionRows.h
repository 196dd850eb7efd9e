// The distortion rows of the readouts window as a screen reader reads them
// (the accessible names of the labels shown), against what a tone of known
// harmonics and noise should read: the window test's and the end-to-end
// test's shared check.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/DistortedTone.h"

// What follows "<caption>: " in the name of the label shown that starts so;
// none when no such label is shown.
inline std::optional<QString> ReadRow(const QWidget& window, const QString& caption) {
  const QString start = caption + QStringLiteral(": ");
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    const QString name = label->accessibleName();
    if (label->isVisibleTo(&window) && name.startsWith(start)) return name.mid(start.size());
  }
  return std::nullopt;
}

// The numbers in a row's text, in order: "997.00 Hz, −6.02 dBFS" gives
// 997 and -6.02; "—" none.
inline std::vector<double> NumbersIn(QString text) {
  text.replace(QStringLiteral("−"), QStringLiteral("-"));
  std::vector<double> numbers;
  static const QRegularExpression kNumber(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
  for (const auto& match : kNumber.globalMatch(text))
    numbers.push_back(match.captured().toDouble());
  return numbers;
}

// The window reads `tone`, played at rateHz, within the goals: the
// fundamental's level within 0.05 dB and frequency within 0.01 %, THD within
// 0.2 dB, THD+N (and SINAD and SNR, of the same noise) within 0.3 dB, each
// harmonic within 0.2 dB where it lies below F/2 and "—" where it does not.
// THD and THD+N are also given in percent, which must agree with the dB.
inline testing::AssertionResult ReadsTone(const QWidget& window, const DistortedTone& tone,
                                          std::uint32_t rateHz) {
  const DistortionTruth truth = TruthOf(tone, rateHz);
  testing::AssertionResult result = testing::AssertionSuccess();
  const auto fail = [&](const QString& caption, const QString& read, const char* expected) {
    if (result) result = testing::AssertionFailure();
    result << caption.toStdString() << " reads \"" << read.toStdString() << "\", not " << expected
           << "; ";
  };
  // The first number of a row, compared; "—" or a missing row fails.
  const auto check = [&](const QString& caption, double expected, double tolerance,
                         std::size_t count) {
    const QString read = ReadRow(window, caption).value_or(QStringLiteral("(no row)"));
    const std::vector<double> numbers = NumbersIn(read);
    if (numbers.size() != count || std::fabs(numbers[0] - expected) > tolerance) {
      fail(caption, read, (std::to_string(expected) + " ± " + std::to_string(tolerance)).c_str());
      return std::vector<double>{};
    }
    return numbers;
  };
  const std::vector<double> fundamental =
      check(QStringLiteral("Fundamental"), tone.hz, 1e-4 * tone.hz, 2);
  if (!fundamental.empty() && std::fabs(fundamental[1] - tone.levelDbfs) > 0.05) {
    fail(QStringLiteral("Fundamental"), *ReadRow(window, QStringLiteral("Fundamental")),
         "the tone's level ± 0.05 dB");
  }
  for (const auto& [caption, db, tolerance] :
       {std::tuple{QStringLiteral("THD"), truth.thdDb, 0.2},
        std::tuple{QStringLiteral("THD+N"), truth.thdPlusNoiseDb, 0.3}}) {
    const std::vector<double> numbers = check(caption, db, tolerance, 2);
    // Shown to three significant digits.
    if (!numbers.empty() &&
        std::fabs(numbers[1] / (100 * std::pow(10.0, numbers[0] / 20)) - 1) > 0.01) {
      fail(caption, *ReadRow(window, caption), "a percentage that is its dB");
    }
  }
  check(QStringLiteral("SINAD"), truth.sinadDb, 0.3, 1);
  check(QStringLiteral("SNR"), truth.snrDb, 0.3, 1);
  for (std::size_t h = 2; h <= 5 && h < tone.harmonicsDbc.size() + 2; ++h) {
    const QString caption = QStringLiteral("H%1").arg(h);
    if (h * tone.hz < rateHz / 2.0) {
      check(caption, tone.harmonicsDbc[h - 2], 0.2, 1);
    } else if (ReadRow(window, caption) != QStringLiteral("—")) {
      fail(caption, ReadRow(window, caption).value_or(QStringLiteral("(no row)")),
           "\"—\": it folds");
    }
  }
  return result;
}
