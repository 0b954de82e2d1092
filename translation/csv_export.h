#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace vardelle {

// Saves the translation box to `typedName` + ".csv" (taken against the current
// folder, the name spelled in the locale's character set) in the locale's
// character set; `text` is the box's text with its lines broken by '\n', and
// each break is written as CR LF. The save keeps the earlier file what it was
// (owner, group, permissions, other names) and leaves it whole when it fails,
// or names the copy that holds it where it cannot (ReplaceFileContent). A
// link to a regular file saves that file; a folder, a FIFO or a device under
// the name is refused. Throws Failure: "Cannot create file "<absolute
// path>". <reason>" or "Stream write error", with further lines where there
// is more to say. Gives what the user should know of a save that succeeded
// (a copy of the file's earlier content that an unfinished save left, a file
// the folder would not let the save remove), one line each; mostly nothing.
QStringList SaveCsv(const QString &typedName, const QString &text);

// Where SaveCsv(typedName, …) saves: the whole path, in the system's spelling.
QString CsvFilePath(const QString &typedName);

// The same in the character set `codeSet` (an iconv name) instead of the locale's.
QStringList SaveCsv(const QString &typedName, const QString &text, const std::string &codeSet);

// The bytes of the file: UTF-8 with the mark EF BB BF, or `codeSet` with each
// character it lacks replaced by a similar one where the system knows one,
// else by "?".
QByteArray CsvFileBytes(const QString &text, const std::string &codeSet);

} // namespace vardelle
