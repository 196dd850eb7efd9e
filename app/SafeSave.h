// Writing a file of the program's in the current directory, as Save does:
// beside the old file and renamed over it only when complete, so a failed
// or interrupted save never leaves a truncated file or loses the previous
// one; a failure is told to the user in a message box.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces `name` with `bytes`. False, after the box, when it failed.
bool SaveReplacing(const QString& name, const QByteArray& bytes);
