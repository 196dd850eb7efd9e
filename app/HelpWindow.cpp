#include "app/HelpWindow.h"

#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include "app/HelpPlace.h"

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
  if (!isVisible()) PlaceBesidePanel();
  show();
  raise();
  activateWindow();
}

void HelpWindow::PlaceBesidePanel() {
  const QWidget* panel = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = panel ? panel->screen() : nullptr;
  if (!screen) return;
  // The help's own frame is known only once it is shown; the window manager
  // frames it as it framed the panel.
  const QRect inner = panel->geometry(), outer = panel->frameGeometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect place = PlaceHelp(screen->availableGeometry(), outer, size().grownBy(frame));
  resize(place.size().shrunkBy(frame));
  move(place.topLeft());  // where the frame's corner goes
}
