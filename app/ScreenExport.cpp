// Copy and Save: the screen picture, exactly as last drawn, to the clipboard
// or to "OscilloScreen.bmp" in the current directory.
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include "app/TMainForm.h"
#include "app/WorkingFolder.h"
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

// What the user reads when a save fails: the whole path, and the real
// reason. In a working folder deleted meanwhile no file can be made, and
// the system's reason for that ("Operation not permitted") misleads.
QString SaveFailure(const QString& name, const QString& reason) {
  const WorkingFolder folder = CurrentWorkingFolder();
  if (!folder.exists) {
    return QStringLiteral("Cannot save \"%1\": the folder \"%2\" no longer exists.")
        .arg(name, folder.path);
  }
  const QString sentence = reason.endsWith(u'.') ? reason : reason + u'.';
  return QStringLiteral("Cannot save \"%1\": %2").arg(QDir(folder.path).filePath(name), sentence);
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
  const QString name = QStringLiteral("OscilloScreen.bmp");
  QSaveFile file(name);
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
  } else if (error = WriteAll(file, bytes); !error.isEmpty()) {
    file.cancelWriting();
  } else if (!file.commit()) {
    error = file.errorString();
  }
  if (!error.isEmpty()) {
    Application->MessageBox(SaveFailure(name, error), Application->Title, MB_ICONERROR);
  }
}
