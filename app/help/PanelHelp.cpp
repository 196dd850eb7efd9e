// F1: the help topic of the control the user put the focus on, in the
// program's own help window, or the packager's help file where the setting
// names one.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QUrl>

#include "app/TMainForm.h"
#include "app/help/HelpPages.h"
#include "app/help/HelpWindow.h"
#include "platform/widgets/Application.h"

Q_LOGGING_CATEGORY(lcHelp, "tarvisk.help")

namespace {

// The help context of a control is its own, or else its parent's: 4 on a
// track bar, 1 for the rest of the window.
int HelpContextOf(QWidget* control, QWidget* window) {
  for (QWidget* widget = control ? control : window; widget; widget = widget->parentWidget()) {
    const int context = widget->property("helpContext").toInt();
    if (context > 0) return context;
    if (widget == window) break;
  }
  return 1;
}

// The keys that move a track bar.
bool MovesATrackBar(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && SetTriggerLevelAt(event)) return true;
  const bool onTrackBar = watched == TrackBar1 || watched == TrackBar2;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      trackBarChosen_ = onTrackBar;
      break;
    case QEvent::KeyPress:
      if (onTrackBar && MovesATrackBar(static_cast<QKeyEvent*>(event)->key())) {
        trackBarChosen_ = true;
      }
      break;
    case QEvent::FocusIn: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (onTrackBar && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
        trackBarChosen_ = true;
      }
      break;
    }
    default:
      break;
  }
  return TForm::eventFilter(watched, event);
}

void TMainForm::ShowHelp() {
  // The setting is for a packager who ships help of their own: the desktop
  // opens the file with whatever it associates with it. A relative path is
  // not honoured, since it would be looked up in whatever directory the
  // program was started from.
  const QString file = Application ? Application->HelpFile : QString();
  if (!file.isEmpty()) {
    if (QDir::isAbsolutePath(file) && QFileInfo(file).isFile()) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(file));
      return;
    }
    qCWarning(lcHelp) << "help file" << file
                      << "is not an existing absolute path; showing the program's own help";
  }

  HelpSearch search;
  search.executableDir = QCoreApplication::applicationDirPath();
  search.installedHelp = QStringLiteral(TARVISK_INSTALLED_HELP);
  search.buildDir = QFileInfo(QStringLiteral(TARVISK_BUILD_DIR)).canonicalFilePath();
  search.sourceHelp = QStringLiteral(TARVISK_SOURCE_HELP);
  search.language = UserLanguageTag();
  // The track bar that has the focus from the start is not a choice: F1
  // explains the window until the user turns to a track bar.
  search.topic = HelpContextOf(trackBarChosen_ ? focusWidget() : nullptr, this);
  const HelpPage page =
      FindHelpPage(search, [](const QString& path) { return QFileInfo(path).isFile(); });
  if (page.file.isEmpty()) {
    Application->MessageBox(QStringLiteral("Help not found. Looked for:\n%1")
                                .arg(page.searched.join(QLatin1Char('\n'))),
                            Application->Title, MB_ICONERROR);
    return;
  }
  if (!help_) help_ = new HelpWindow(this);
  help_->ShowPage(page.file);
}
