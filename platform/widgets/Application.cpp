#include "platform/widgets/Application.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>

#include "platform/widgets/FixedSize.h"

TApplication* Application = nullptr;

void TApplication::Initialize() {
  // Tarvisk draws its own frame colours; a fixed style keeps the panel the
  // same on every desktop.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // The panel's fonts are named as on the desktops it was first drawn for;
  // these metric-compatible faces render Cyrillic at the same pixel sizes.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Arial Narrow"),
                            QStringLiteral("Liberation Sans Narrow"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  // Button-face silver, the colour the ruler's field and the glyphs were
  // drawn against.
  QPalette palette = QApplication::palette();
  const QColor face(0xC0, 0xC0, 0xC0);
  palette.setColor(QPalette::Window, face);
  palette.setColor(QPalette::Button, face);
  QApplication::setPalette(palette);
}

int TApplication::Run() {
  if (mainWindow_) mainWindow_->show();
  QApplication::exec();
  return 0;
}

int TApplication::MessageBox(const QString& text, const QString& caption, std::uint32_t flags) {
  if (messageBoxHook_) return messageBoxHook_(text, caption, flags);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (flags & MB_ICONERROR) {
    icon = QMessageBox::Critical;
  } else if (flags & MB_ICONINFORMATION) {
    icon = QMessageBox::Information;
  }
  QMessageBox box(icon, caption, text, QMessageBox::Ok, mainWindow_);
  HoldFixedSize(&box);
  box.exec();
  return IDOK;
}
