// The program's small help window: shows the help pages and follows the
// links between them, so help works with no browser installed. One window
// serves every request; it opens beside the panel, Escape closes it, and it
// closes with the program.
#pragma once

#include <QTextBrowser>

class HelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* owner);

  // Shows the page in `file` and brings the window to the front; a window
  // that was closed opens beside the panel again.
  void ShowPage(const QString& file);
};
