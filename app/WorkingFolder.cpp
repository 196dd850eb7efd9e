#include "app/WorkingFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <array>

WorkingFolder CurrentWorkingFolder() {
  WorkingFolder folder;
  // A deleted folder stays open as the working folder, with no links left.
  struct stat status {};
  folder.exists = stat(".", &status) == 0 && status.st_nlink > 0;

  std::array<char, 4096> link{};
  const ssize_t length = readlink("/proc/self/cwd", link.data(), link.size() - 1);
  if (length <= 0) {
    folder.path = QDir::currentPath();
    return folder;
  }
  folder.path = QFile::decodeName(QByteArray(link.data(), length));
  // The kernel marks the path of a deleted folder so.
  const QString deleted = QStringLiteral(" (deleted)");
  if (!folder.exists && folder.path.endsWith(deleted)) folder.path.chop(deleted.size());
  return folder;
}
