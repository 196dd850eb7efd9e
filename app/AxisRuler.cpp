/*
 * Switches an axis between two looks: a stored ruler picture with five fixed captions and a zero
 * label, and a logarithmic ruler drawn at run time with as many captions as fit its ticks. Show
 * picks one per call, and each branch hides the other's labels, so calls may come in any order.
 * The logarithmic labels are created on demand and kept for reuse, taking font, parent and
 * vertical position from the first fixed caption.
 */
#include "app/AxisRuler.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include "display/ScaleCaptions.h"
#include "display/SpanCaptions.h"
#include "display/axes/AxisCaptions.h"
#include "display/axes/SpectrumRuler.h"
#include "platform/canvas/Canvas.h"
#include "platform/widgets/Image.h"

namespace {

const QString kDesignRuler = QStringLiteral(":/ruler.xpm");
// The height of the design's ruler picture, in pixels.
constexpr int kRulerRows = 16;

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The widgets are kept as plain pointers and used without null checks, so they must outlive their
// use here.
AxisRuler::AxisRuler(TImage* ruler, QLabel* zero, std::array<QLabel*, 5> captions, QLabel* unit)
    : ruler_(ruler), zero_(zero), captions_(captions), unit_(unit) {}

// Mode 0 takes the linear branch even when axis is Log, since its captions come from spanMs.
void AxisRuler::Show(std::int32_t spectrumMode, SpectrumAxis axis, std::int32_t spanMs,
                     std::uint32_t rateHz, int columns) {
  if (spectrumMode != 0 && axis == SpectrumAxis::Log) {
    ShowLog(rateHz, columns);
  } else {
    ShowLinear(spectrumMode, axis, spanMs, rateHz, columns);
  }
}

void AxisRuler::ShowLinear(std::int32_t spectrumMode, SpectrumAxis axis, std::int32_t spanMs,
                           std::uint32_t rateHz, int columns) {
  // Only a picture the program drew is replaced, so the design's scales
  // never reload theirs.
  if (ruler_->pictureFile() != kDesignRuler) ruler_->setPicture(kDesignRuler);
  for (QLabel* caption : logCaptions_) caption->hide();
  zero_->show();
  const auto width = static_cast<std::int16_t>(columns);
  // The starting captions. Mode 0 replaces both values and unit below, while a Half axis replaces
  // the values alone and keeps this unit.
  RulerCaptions ruler{ScaleCaptions(ScaleStep(spectrumMode, width, rateHz)),
                      ScaleUnit(spectrumMode)};
  if (spectrumMode == 0) {
    ruler = SpanRuler(spanMs, width, rateHz);
  } else if (axis == SpectrumAxis::Half) {
    ruler.values = LinearAxisCaptions(axis, width, rateHz);
  }
  unit_->setText(Text(ruler.unit));
  const std::array<std::string, 5>& texts = ruler.values;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    captions_[k]->setText(QString::fromStdString(texts[k]));
    captions_[k]->show();
  }
}

void AxisRuler::ShowLog(std::uint32_t rateHz, int columns) {
  QImage picture(columns, kRulerRows, QImage::Format_RGB32);
  // The canvas draws straight into the image's memory. Its last argument is the row stride in
  // pixels: RGB32 has 4 bytes each, so 1200 bytes per line make 300.
  TCanvas canvas(reinterpret_cast<std::uint32_t*>(picture.bits()), picture.width(),
                 picture.height(), static_cast<int>(picture.bytesPerLine() / 4));
  DrawRuler(canvas, LogRulerTicks(rateHz, columns));
  ruler_->ShowPicture(picture);

  zero_->hide();
  for (QLabel* caption : captions_) caption->hide();
  unit_->setText(Text(SpectrumAxisUnit(SpectrumAxis::Log)));
  // The new labels get this same font, so the widths measured here are those they are drawn with.
  const QFontMetrics metrics(captions_[0]->font());
  const std::vector<PlacedCaption> placed = LogAxisCaptions(
      rateHz, columns,
      [&metrics](std::string_view text) { return metrics.horizontalAdvance(Text(text)); });
  // The captions sit where the design's do, measured from the screen's
  // left edge, which is the ruler's.
  const int top = captions_[0]->y();
  const int height = captions_[0]->height();
  for (std::size_t k = 0; k < placed.size(); ++k) {
    // k rises by one from 0, so the list is at most one label short: with 5 kept and 7 placed,
    // labels are added at k = 5 and k = 6.
    if (k == logCaptions_.size()) {
      // The parent widget owns the label and deletes it; logCaptions_ only refers to it.
      auto* label = new QLabel(captions_[0]->parentWidget());
      label->setFont(captions_[0]->font());
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      label->setAutoFillBackground(true);
      logCaptions_.push_back(label);
    }
    QLabel* label = logCaptions_[k];
    label->setText(Text(placed[k].text));
    // Placed positions count from the ruler's left edge, so its x is added: a ruler at 10 and a
    // caption from 40 to 70 give x 50 and width 30.
    label->setGeometry(ruler_->x() + placed[k].left, top, placed[k].right - placed[k].left, height);
    label->show();
  }
  // Labels left from an earlier call with more captions are hidden, not deleted.
  for (std::size_t k = placed.size(); k < logCaptions_.size(); ++k) logCaptions_[k]->hide();
}
