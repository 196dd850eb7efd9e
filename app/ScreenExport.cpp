// Copy and Save: the screen picture, exactly as last drawn, to the clipboard
// or to "OscilloScreen.bmp" in the current directory.
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include "app/TMainForm.h"
#include "platform/widgets/Application.h"

namespace {

// The picture as a Windows bitmap file, built in memory so that every
// failure left for the file itself is one the system names.
QByteArray BitmapFile(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "bmp").write(picture);
  return bytes;
}

// Writes all of `bytes`, or returns the system's text for why not. A write
// may stop short without an error (a file size limit, a full disk); only
// the next one tells why, so keep writing until done or refused.
QString WriteAll(QSaveFile& file, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return file.errorString();
    done += written;
  }
  return {};
}

}  // namespace

void TMainForm::SpeedButton4Click(QObject*) {
  // Replaces everything on the clipboard; a clipboard that refuses the image
  // is not reported. A copy of its own: the picture shares the screen's
  // pixels, which the next block redraws.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setImage(Image1->Picture().copy());
  }
}

void TMainForm::SpeedButton5Click(QObject*) {
  const QByteArray bytes = BitmapFile(Image1->Picture());
  // Written beside the old file and renamed over it only when complete, so
  // a failed or interrupted save never leaves a truncated file or loses the
  // previous one.
  QSaveFile file(QStringLiteral("OscilloScreen.bmp"));
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
  } else if (error = WriteAll(file, bytes); !error.isEmpty()) {
    file.cancelWriting();
  } else if (!file.commit()) {
    error = file.errorString();
  }
  if (!error.isEmpty()) Application->MessageBox(error, Application->Title, MB_ICONERROR);
}
