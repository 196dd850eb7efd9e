#include "app/help/HelpWindow.h"

#include <QShortcut>
#include <QUrl>

#include "app/BesidePanel.h"

HelpWindow::HelpWindow(QWidget* owner) : QTextBrowser(owner) {
  // A window of its own, above the panel it belongs to; as its child it is
  // not a main window, so switching the instrument off still ends the
  // program while the help is open.
  setWindowFlag(Qt::Window);
  // The panel's small control font is too small to read pages in.
  setStyleSheet(QStringLiteral("font: 14px \"Liberation Sans\";"));
  setOpenExternalLinks(true);
  resize(560, 480);
  connect(this, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(documentTitle()); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowPage(const QString& file) {
  setSource(QUrl::fromLocalFile(file));
  // Smaller where the screen has no room for it, down to a size still
  // worth reading in.
  if (!isVisible()) MoveBesidePanel(*this, QSize(320, 240));
  show();
  raise();
  activateWindow();
}
