// Copy and Save: the screen picture, exactly as last drawn, to the clipboard
// or to "OscilloScreen.bmp" in the current directory.
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include "app/TMainForm.h"
#include "platform/Application.h"

void TMainForm::SpeedButton4Click(QObject*) {
  // Replaces everything on the clipboard; a clipboard that refuses the image
  // is not reported.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(Image1->Picture());
}

void TMainForm::SpeedButton5Click(QObject*) {
  // Written beside the old file and renamed over it, so a failed or
  // interrupted save never leaves a truncated file or loses the previous one.
  QSaveFile file(QStringLiteral("OscilloScreen.bmp"));
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
  } else {
    QImageWriter writer(&file, "bmp");
    if (!writer.write(Image1->Picture())) {
      error = writer.errorString();
      file.cancelWriting();
    } else if (!file.commit()) {
      error = file.errorString();
    }
  }
  if (!error.isEmpty()) Application->MessageBox(error, Application->Title, MB_ICONERROR);
}
