// An image control: shows a picture unscaled from its top-left corner. The
// first request for its Canvas gives it a picture of its own size to draw on.
// Drawing only marks the picture changed; the control repaints from it when
// the event loop next handles a repaint, at most once per display frame, so
// a fast stream of drawings never queues repaints nobody can see. Drawing
// itself can be put off to the frame too (SetRenderer, RequestRender), so
// pictures that would be drawn over before anyone sees them are never drawn.
// A timer runs only while a change waits for its frame: drawings that come a
// frame apart or more, as the blocks of a capture do, each repaint at once
// and never wake the window thread a second time.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/canvas/Canvas.h"

class TImage : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString picture READ pictureFile WRITE setPicture)

 public:
  explicit TImage(QWidget* parent = nullptr);
  ~TImage() override;

  // The drawing canvas of the picture; made on first use (Width x Height).
  TCanvas& Canvas();
  // The picture as it was last drawn, a requested drawing included; null
  // before the first use of Canvas unless a picture file was loaded. It
  // shares the control's pixels: take a copy() to keep it beyond the next
  // drawing.
  const QImage& Picture() {
    RenderPending();
    return picture_;
  }

  // `render` draws the newest picture on the canvas; the owner keeps what it
  // needs for that until it is called.
  void SetRenderer(std::function<void()> render) { render_ = std::move(render); }
  // A new picture is ready to draw: drawn at once when the last repaint is a
  // frame old, like any change, otherwise when the frame is due. Requests in
  // between are one drawing, of the newest picture.
  void RequestRender();
  // Draws a requested picture now, if there is one.
  void RenderPending();

  QString pictureFile() const { return pictureFile_; }
  void setPicture(const QString& file);
  // Shows a picture the program drew (the ruler of a frequency axis) in
  // place of the picture file's. For a control that never draws on its
  // Canvas: the canvas keeps drawing on its own picture.
  void ShowPicture(const QImage& picture);

  // Number of repaints actually requested from the window system, and
  // whether a change waits for the end of its frame (for tests of the
  // coalescing).
  int RepaintRequests() const { return repaintRequests_; }
  bool ChangeWaiting() const { return frameTimer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PictureChanged();
  // What is left of the frame begun by the last repaint; none before the
  // first.
  std::chrono::nanoseconds FrameLeft() const;
  // Draws a requested picture and repaints a changed one now when the
  // frame is over, otherwise makes sure the timer will.
  void AtFrame();
  void FrameTick();
  void Render();  // a requested picture, if there is one

  static constexpr int kRowPaddingWords = 8;

  std::vector<std::uint32_t> pixels_;  // the canvas's picture; rows padded
  QImage picture_;
  QString pictureFile_;
  std::unique_ptr<TCanvas> canvas_;
  QTimer frameTimer_;      // runs while a change waits for its frame
  QElapsedTimer repaint_;  // since the last repaint; invalid before the first
  bool pending_ = false;   // changed since the last repaint, which was less than a frame ago
  std::function<void()> render_;
  bool renderPending_ = false;
  bool rendering_ = false;
  int repaintRequests_ = 0;
};
