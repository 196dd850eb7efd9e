// Counts the program's log lines that contain a text, while it lives: what
// the wave input service says it was told by the server (a source gone, a
// source suspended), which a test can wait for. Every line still goes on to
// the handler that was there before. One at a time.
#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <utility>

class LogLines {
 public:
  explicit LogLines(QString text) : text_(std::move(text)) {
    Q_ASSERT(!current_);
    current_ = this;
    previous_ = qInstallMessageHandler(Handle);
  }
  ~LogLines() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  int Count() const { return count_; }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& line) {
    if (line.contains(current_->text_)) ++current_->count_;
    if (current_->previous_) current_->previous_(type, context, line);
  }

  static inline LogLines* current_ = nullptr;
  QString text_;
  std::atomic<int> count_ = 0;  // a line may come from any thread
  QtMessageHandler previous_ = nullptr;
};
