#include "app/SafeSave.h"

#include <QDir>
#include <QSaveFile>

#include "app/WorkingFolder.h"
#include "platform/widgets/Application.h"

namespace {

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

bool SaveReplacing(const QString& name, const QByteArray& bytes) {
  QSaveFile file(name);
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
  } else if (error = WriteAll(file, bytes); !error.isEmpty()) {
    file.cancelWriting();
  } else if (!file.commit()) {
    error = file.errorString();
  }
  if (error.isEmpty()) return true;
  Application->MessageBox(SaveFailure(name, error), Application->Title, MB_ICONERROR);
  return false;
}
