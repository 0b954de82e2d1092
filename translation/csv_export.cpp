#include "csv_export.h"

#include "failure.h"
#include "iconv_converter.h"
#include "locale_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace vardelle {

namespace {

[[noreturn]] void ThrowCannotCreate(const QString &fileName, int error, const QString &qtText)
{
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    const QString reason = error != 0 ? QString::fromStdString(SystemErrorText(error)) : qtText;
    throw Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason).toStdString());
}

} // namespace

QByteArray CsvFileBytes(const QString &text, const std::string &codeSet)
{
    QString lines = text;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray utf8 = lines.toUtf8();
    if (IsUtf8CodeSet(codeSet))
        return QByteArrayLiteral("\xEF\xBB\xBF") + utf8;

    IconvConverter converter(codeSet + "//TRANSLIT", "UTF-8");
    std::string converted;
    converter.convert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), converted,
        IconvConverter::OnInvalid::Replace, "?");
    return QByteArray::fromStdString(converted);
}

void SaveCsv(const QString &typedName, const QString &text)
{
    SaveCsv(typedName, text, LocaleCodeSet());
}

void SaveCsv(const QString &typedName, const QString &text, const std::string &codeSet)
{
    const QByteArray bytes = CsvFileBytes(text, codeSet);
    const QString fileName = typedName + QStringLiteral(".csv");

    // QSaveFile writes beside the file and puts it in place only when all is
    // written, so a failed save leaves the earlier file whole.
    QSaveFile file(fileName);
    // QSaveFile turns a folder away by a text of its own, not the system's.
    if (QFileInfo(fileName).isDir())
        ThrowCannotCreate(fileName, EISDIR, {});
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        ThrowCannotCreate(fileName, errno, file.errorString());
    if (file.write(bytes) != bytes.size())
        throw Failure("Stream write error");
    errno = 0;
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            ThrowCannotCreate(fileName, errno, file.errorString());
        throw Failure("Stream write error");
    }
}

} // namespace vardelle
