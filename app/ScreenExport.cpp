// Copy and Save: the screen picture, exactly as last drawn, to the clipboard
// or to "OscilloScreen.bmp" in the current directory.
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>

#include "app/SafeSave.h"
#include "app/TMainForm.h"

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
  SaveReplacing(QStringLiteral("OscilloScreen.bmp"), BitmapFile(Image1->Picture()));
}
