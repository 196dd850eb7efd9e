/*
 * Paints a button from a strip of equal images, cut at paint time by the current count, so the
 * glyph and its count may be set in either order. When the strip fails to load, QToolButton paints
 * the caption instead.
 */
#include "platform/widgets/SpeedButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::setGlyph(const QString& file) {
  glyphFile_ = file;
  strip_ = QPixmap(file);
  setToolButtonStyle(strip_.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  update();
}

void TSpeedButton::setNumGlyphs(int count) {
  // Kept at 1 or more because Look divides by it.
  numGlyphs_ = count < 1 ? 1 : count;
  update();
}

QPixmap TSpeedButton::Look(int index) const {
  // A look the strip lacks falls back to the normal one. With 3 glyphs in 48 pixels, look 2 starts
  // at x = 32.
  if (index >= numGlyphs_) index = 0;
  const int width = strip_.width() / numGlyphs_;
  return strip_.copy(index * width, 0, width, strip_.height());
}

void TSpeedButton::paintEvent(QPaintEvent* event) {
  if (strip_.isNull()) {
    QToolButton::paintEvent(event);
    return;
  }
  // The frame comes from the style; the glyph is ours, so the strip's own
  // disabled and pressed looks are used instead of generated ones.
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.icon = QIcon();
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);

  int look = 0;
  if (!isEnabled()) {
    look = 1;
  } else if (isDown() && numGlyphs_ >= 3) {
    look = 2;
  }
  QPixmap pixmap = Look(look);
  if (!isEnabled() && numGlyphs_ < 2) {
    pixmap = QPixmap::fromImage(pixmap.toImage().convertToFormat(QImage::Format_Grayscale8));
  }
  QPoint at((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2);
  // The glyph shifts with the press, even when the strip has no pressed look.
  if (isDown()) at += QPoint(1, 1);
  painter.drawPixmap(at, pixmap);
}
