#include "platform/widgets/Image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <utility>

#include "platform/wavein/BlockLatency.h"
#include "platform/widgets/FrameOnDisplay.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  frameTimer_.setSingleShot(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, &TImage::FrameTick);
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
  if (!canvas_) {
    // 32-bit words, 0xFFRRGGBB: the canvas writes them directly. Rows are
    // padded past a power of two: 256-pixel rows 1024 bytes apart put a
    // vertical stroke into a handful of cache sets, and a full-height stroke
    // at the highest gain then misses on every pixel.
    const int stride = width() + kRowPaddingWords;
    pixels_.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height()),
                   0xFFFFFFFFu);
    picture_ = QImage(reinterpret_cast<uchar*>(pixels_.data()), width(), height(),
                      static_cast<qsizetype>(stride) * 4, QImage::Format_RGB32);
    canvas_ = std::make_unique<TCanvas>(pixels_.data(), width(), height(), stride);
    canvas_->SetOnChange([this] { PictureChanged(); });
  }
  return *canvas_;
}

void TImage::setPicture(const QString& file) {
  pictureFile_ = file;
  picture_ = QImage(file);
  update();
}

void TImage::ShowPicture(const QImage& picture) {
  pictureFile_.clear();
  picture_ = picture;
  update();
}

void TImage::PictureChanged() {
  if (BlockLatency::On()) BlockLatency::Program().PictureDrawn(BlockLatency::Clock::now());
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

void TImage::RequestRender() {
  renderPending_ = true;
  if (!frameTimer_.isActive()) RenderPending();
}

void TImage::RenderPending() {
  if (!renderPending_ || !render_) return;
  renderPending_ = false;
  render_();
}

void TImage::FrameTick() {
  const bool changed = std::exchange(pending_, false);
  // A drawing now starts the next frame by itself.
  RenderPending();
  if (changed && !frameTimer_.isActive()) PictureChanged();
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
  if (BlockLatency::On()) StampFrameOnDisplay(this);
}
