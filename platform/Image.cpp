#include "platform/Image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  frameTimer_.setSingleShot(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, &TImage::FrameTick);
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
  if (!canvas_) {
    // 32-bit words, 0xFFRRGGBB: the canvas writes them directly.
    picture_ = QImage(width(), height(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    canvas_ = std::make_unique<TCanvas>(reinterpret_cast<std::uint32_t*>(picture_.bits()),
                                        picture_.width(), picture_.height(),
                                        static_cast<int>(picture_.bytesPerLine() / 4));
    canvas_->SetOnChange([this] { PictureChanged(); });
  }
  return *canvas_;
}

void TImage::setPicture(const QString& file) {
  pictureFile_ = file;
  picture_ = QImage(file);
  update();
}

void TImage::PictureChanged() {
  // The first change after a quiet spell repaints at once; later ones wait
  // for the end of the frame, so a block is always shown whole and latency
  // stays under one frame.
  if (frameTimer_.isActive()) {
    pending_ = true;
    return;
  }
  update();
  ++repaintRequests_;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const qreal hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
  frameTimer_.start(static_cast<int>(1000.0 / hz));
}

void TImage::FrameTick() {
  if (!pending_) return;
  pending_ = false;
  PictureChanged();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Whole device pixels, no smoothing: the screen stays sharp when the
  // desktop scales the window.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
  // A picture smaller than the control leaves the window's background showing.
  const QRegion rest = QRegion(rect()).subtracted(QRegion(QRect(QPoint(0, 0), picture_.size())));
  for (const QRect& part : rest) painter.fillRect(part, palette().window());
}
