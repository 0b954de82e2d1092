/*
 * Encodes the box's text and writes it as a CSV file under the typed name. The bytes are complete
 * before the file is touched, so a failed encoding leaves the earlier file alone. What the write
 * notes comes back as lines for the user.
 */
#include "csv_export.h"

#include "line_break.h"
#include "system_file.h"
#include "system_text.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <vector>

namespace vardelle {

namespace {

// The view borrows the string's storage, so that string must outlive it.
std::u16string_view Utf16Of(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace

QByteArray CsvFileBytes(const QString &text, const std::string &codeSet)
{
    QString lines = text;
    // Done before encoding, while a break is still one character: "a\nb" grows from three
    // characters to four.
    lines.replace(QChar {BoxLineBreak}, QStringView {TextLineBreak}.toString());
    const std::string encoded = EncodeText(Utf16Of(lines), codeSet);
    const QByteArray bytes = QByteArray::fromStdString(encoded);
    return IsUtf8CodeSet(codeSet) ? QByteArrayLiteral("\xEF\xBB\xBF") + bytes : bytes;
}

QString CsvFilePath(const QString &typedName)
{
    // The ending is added whatever the name has: "list.csv" gives "list.csv.csv".
    return QDir::toNativeSeparators(QFileInfo(typedName + QStringLiteral(".csv")).absoluteFilePath());
}

QStringList SaveCsv(const QString &typedName, const QString &text)
{
    return SaveCsv(typedName, text, LocaleCodeSet());
}

QStringList SaveCsv(const QString &typedName, const QString &text, const std::string &codeSet)
{
    const QByteArray bytes = CsvFileBytes(text, codeSet);
    const QString fileName = typedName + QStringLiteral(".csv");
    // Opened by the name as typed, relative to the current folder, so that a
    // folder whose name is no valid text is reached all the same.
    const std::vector<std::string> notes = ReplaceFileContent(PathFromText(Utf16Of(fileName)),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QStringList lines;
    for (const std::string &note : notes)
        lines << QString::fromStdString(note);
    return lines;
}

} // namespace vardelle
