/*
 * Prepares a per-user working folder: makes it and its ru/ subfolder, copies in the shipped phrase
 * lists whose names are still free, then makes it the current folder. Each step reports trouble by
 * throwing through Fail, so a later step runs only once the earlier ones have succeeded. A failure
 * part-way leaves the lists already copied, and the next run goes on with those still absent.
 */
#include "user_folder.h"

#include "error_box.h"
#include "failure.h"
#include "review_composer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace vardelle {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const QString &path)
{
    // Goes through UTF-16, so that names outside the system's 8-bit encoding survive.
    return {path.toStdU16String()};
}

// The path as the user's file manager shows it.
QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
}

// The system's words, without the full stop a message around them adds.
QString Reason(QString text)
{
    // Trims stops and spaces in any mix: "Access denied. " becomes "Access denied".
    while (text.endsWith(QLatin1Char('.')) || (!text.isEmpty() && text.back().isSpace()))
        text.chop(1);
    return text;
}

[[noreturn]] void Fail(const char *what, const QString &path, const QString &reason)
{
    throw Failure(
        QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), Shown(path), Reason(reason)).toStdString());
}

void MakeFolder(const QString &folder)
{
    std::error_code error;
    // A folder that is already there is no error, so this can run at every start.
    fs::create_directories(PathOf(folder), error);
    if (error)
        Fail("Cannot create folder", folder, QString::fromLocal8Bit(error.message()));
}

// Whether anything at all has the name: a file, a folder, a link that leads
// nowhere. Whatever it is, it is the user's.
bool NameTaken(const QString &path)
{
    std::error_code error;
    // The link itself is looked at, not its target. A look that fails for another reason than
    // absence counts as taken, so the name is then left alone.
    return fs::symlink_status(PathOf(path), error).type() != fs::file_type::not_found;
}

QByteArray ShippedList(const QString &path)
{
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly))
        Fail("Cannot open file", path, list.errorString());
    QByteArray bytes = list.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state tells a
    // short list from a whole one.
    if (list.error() != QFileDevice::NoError)
        Fail("Cannot open file", path, list.errorString());
    return bytes;
}

void CopyList(const QString &shipped, const QString &list)
{
    const QByteArray bytes = ShippedList(shipped);
    // Placed in the list's own folder, so that the rename stays within one file system.
    QTemporaryFile copy(QFileInfo(list).absolutePath() + QStringLiteral("/.vardelle-XXXXXX.tmp"));
    // Flushed here, so that a full disk shows before the copy takes the list's name.
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        Fail("Cannot create file", list, copy.errorString());
    // Never over another file: the name is taken only where it is free.
    if (copy.rename(list)) {
        // Otherwise the destructor would delete the list under its new name.
        copy.setAutoRemove(false);
        return;
    }
    // If the name was taken meanwhile, that file stays and this is no failure; the temporary copy
    // goes with its object.
    if (!NameTaken(list))
        Fail("Cannot create file", list, copy.errorString());
}

} // namespace

QString UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vardelle");
}

QString ShippedListsFolder()
{
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(VARDELLE_SHIPPED_LISTS));
}

void FillUserFolder(const QString &folder, const QString &shippedLists)
{
    const QString lists = folder + QStringLiteral("/ru");
    // Made separately from ru/, so that a failure names the folder it concerns.
    MakeFolder(folder);
    MakeFolder(lists);
    for (int number = 1; number <= PhraseListCount; ++number) {
        const QString name = QStringLiteral("/%1.txt").arg(number);
        if (!NameTaken(lists + name))
            CopyList(shippedLists + name, lists + name);
    }
}

void EnterUserFolder(const QString &folder, const QString &shippedLists)
{
    // Filled first, so that a failure throws before the current folder changes.
    FillUserFolder(folder, shippedLists);
    std::error_code error;
    fs::current_path(PathOf(folder), error);
    if (error)
        Fail("Cannot open folder", folder, QString::fromLocal8Bit(error.message()));
}

void StartInUserFolder()
{
    RunHandler([] { EnterUserFolder(UserFolder(), ShippedListsFolder()); });
}

} // namespace vardelle
