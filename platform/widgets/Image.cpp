#include "platform/widgets/Image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <utility>

#include "platform/wavein/BlockLatency.h"
#include "platform/widgets/FrameOnDisplay.h"

namespace {

// A change this close to the end of its frame repaints at once: blocks that
// come a frame apart then never wait, though the time from a block's arrival
// to its drawing varies by a little.
constexpr std::chrono::milliseconds kFrameSlack(2);

}  // namespace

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
  pending_ = true;
  // A drawing under way is one change, settled when it is done.
  if (!rendering_) AtFrame();
}

std::chrono::nanoseconds TImage::FrameLeft() const {
  if (!repaint_.isValid()) return std::chrono::nanoseconds::zero();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const qreal hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
  const std::chrono::nanoseconds frame(static_cast<std::int64_t>(1e9 / hz));
  return frame - kFrameSlack - std::chrono::nanoseconds(repaint_.nsecsElapsed());
}

void TImage::AtFrame() {
  if (frameTimer_.isActive()) return;
  const std::chrono::nanoseconds left = FrameLeft();
  if (left > std::chrono::nanoseconds::zero()) {
    // Rounded up, so that the frame is over when it fires.
    frameTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(left));
    return;
  }
  FrameTick();
}

void TImage::RequestRender() {
  renderPending_ = true;
  AtFrame();
}

void TImage::Render() {
  if (!renderPending_ || !render_) return;
  renderPending_ = false;
  rendering_ = true;
  render_();
  rendering_ = false;
}

void TImage::RenderPending() {
  Render();
  if (pending_) AtFrame();
}

void TImage::FrameTick() {
  Render();
  // The first change after a frame's rest repaints at once; later ones wait
  // for the end of the frame, so a block is always shown whole and latency
  // stays under one frame.
  if (!std::exchange(pending_, false)) return;
  update();
  ++repaintRequests_;
  repaint_.start();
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
