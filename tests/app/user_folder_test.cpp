// The user's own folder, which a launcher starts the program in: made with its
// ru/ where missing, each missing list copied from the program's own, nothing
// of the user's ever replaced; where it cannot be made or filled, a failure
// that names the place and the system's reason, and the current folder stays.

#include "app_test_support.h"
#include "super_user.h"
#include "user_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <exception>

namespace {

// What a folder holds at the start of a case.
enum class Start {
    Nothing, // not even the documents folder
    UsersLists, // ru/ with six lists the user has edited
    OneListMissing, // the same without ru/3.txt
    LinkToNothing, // the user's lists, ru/2.txt a link that leads nowhere
    FileAsFolder, // a file where the folder would be
    FileAsLists, // the folder, and a file where ru/ would be
    NoShippedLists, // nothing, and the program's lists are not there
    ReadOnlyDocuments, // the documents folder, which the user may not write
    ReadOnlyLists, // the folder and an empty ru/ the user may not write
};

QByteArray Shipped(int number)
{
    return "shipped " + QByteArray::number(number) + "\r\n";
}

QByteArray Users(int number)
{
    return "мой список " + QByteArray::number(number) + "\r\n";
}

void Write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

QString ListPath(const QString &folder, int number)
{
    return QStringLiteral("%1/ru/%2.txt").arg(folder).arg(number);
}

} // namespace

Q_DECLARE_METATYPE(Start)

class UserFolderTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_previous = QDir::currentPath(); }
    void cleanup()
    {
        QDir::setCurrent(m_previous);
        // So that the temporary folder can go.
        for (const QString &place : {m_documents, m_folder + "/ru"})
            QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // `lists`: what each of ru/1.txt … ru/6.txt holds afterwards, "S" the
    // program's list, "U" the user's, "L" the link, "-" none.
    void setUp_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("failure"); // %F the folder, %S the program's lists
        QTest::addColumn<QString>("lists");
        QTest::newRow("fresh") << Start::Nothing << QString() << "SSSSSS";
        QTest::newRow("already made: the user's lists kept") << Start::UsersLists << QString() << "UUUUUU";
        QTest::newRow("one list missing") << Start::OneListMissing << QString() << "UUSUUU";
        QTest::newRow("a link to nothing is the user's") << Start::LinkToNothing << QString() << "ULUUUU";
        QTest::newRow("a file in the way of the folder")
            << Start::FileAsFolder << "Cannot create folder \"%F\". Not a directory"
            << "------";
        QTest::newRow("a file in the way of ru/")
            << Start::FileAsLists << "Cannot create folder \"%F/ru\". Not a directory"
            << "------";
        QTest::newRow("the program's lists missing")
            << Start::NoShippedLists << "Cannot open file \"%S/1.txt\". No such file or directory"
            << "------";
        QTest::newRow("a read-only documents folder")
            << Start::ReadOnlyDocuments << "Cannot create folder \"%F\". Permission denied"
            << "------";
        QTest::newRow("a read-only ru/")
            << Start::ReadOnlyLists << "Cannot create file \"%F/ru/1.txt\". Permission denied"
            << "------";
    }
    void setUp()
    {
        QFETCH(Start, start);
        QFETCH(QString, failure);
        QFETCH(QString, lists);
        if ((start == Start::ReadOnlyDocuments || start == Start::ReadOnlyLists)
            && vardelle::RunsAsSuperUser())
            QSKIP(
                "The system's full rights write anywhere; the outside suite runs this as an ordinary user.");
        const QTemporaryDir root;
        QVERIFY(root.isValid());
        m_documents = root.path() + "/Документы";
        m_folder = m_documents + "/Vardelle";
        const QString shipped = root.path() + "/share/vardelle/ru";
        if (start != Start::NoShippedLists) {
            for (int number = 1; number <= 6; ++number)
                Write(QStringLiteral("%1/%2.txt").arg(shipped).arg(number), Shipped(number));
        }
        prepare(start);
        const QString before = QDir::currentPath();

        QString reported;
        try {
            vardelle::EnterUserFolder(m_folder, shipped);
        } catch (const std::exception &error) {
            reported = QString::fromUtf8(error.what());
        }

        QCOMPARE(reported,
            QString(failure)
                .replace("%F", QDir::toNativeSeparators(m_folder))
                .replace("%S", QDir::toNativeSeparators(shipped)));
        QCOMPARE(QDir::currentPath(), failure.isEmpty() ? QFileInfo(m_folder).canonicalFilePath() : before);
        for (int number = 1; number <= 6; ++number) {
            const QString path = ListPath(m_folder, number);
            const QChar expected = lists.at(number - 1);
            if (expected == 'S')
                QCOMPARE(Read(path), Shipped(number));
            else if (expected == 'U')
                QCOMPARE(Read(path), Users(number));
            else if (expected == 'L')
                QCOMPARE(QFileInfo(path).symLinkTarget(), root.path() + "/nowhere");
            else
                QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        }
        // Nothing half-made is left behind: ru/ holds the lists or nothing.
        const QStringList left
            = QDir(m_folder + "/ru")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : left)
            QVERIFY2(QStringList({"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt"}).contains(name),
                qPrintable(name));
        if (start == Start::FileAsFolder)
            QCOMPARE(Read(m_folder), QByteArray("мои заметки"));
    }

    // The folder is made once: the user's edits of the copies survive the
    // next start, and a list deleted since comes back as the program's.
    void secondStartKeepsEdits()
    {
        const QTemporaryDir root;
        m_documents = root.path() + "/Documents";
        m_folder = m_documents + "/Vardelle";
        const QString shipped = root.path() + "/ru";
        for (int number = 1; number <= 6; ++number)
            Write(QStringLiteral("%1/%2.txt").arg(shipped).arg(number), Shipped(number));
        vardelle::FillUserFolder(m_folder, shipped);
        Write(ListPath(m_folder, 1), Shipped(1) + "добавлено\r\n");
        QVERIFY(QFile::remove(ListPath(m_folder, 6)));
        Write(QStringLiteral("%1/1.txt").arg(shipped), "newer shipped\r\n");

        vardelle::FillUserFolder(m_folder, shipped);

        QCOMPARE(Read(ListPath(m_folder, 1)), Shipped(1) + "добавлено\r\n");
        QCOMPARE(Read(ListPath(m_folder, 6)), Shipped(6));
    }

private:
    void prepare(Start start)
    {
        const auto writeUsersLists = [this](int skipped) {
            for (int number = 1; number <= 6; ++number) {
                if (number != skipped)
                    Write(ListPath(m_folder, number), Users(number));
            }
        };
        switch (start) {
        case Start::Nothing:
        case Start::NoShippedLists:
            break;
        case Start::UsersLists:
            writeUsersLists(0);
            break;
        case Start::OneListMissing:
            writeUsersLists(3);
            break;
        case Start::LinkToNothing:
            writeUsersLists(2);
            QVERIFY(QFile::link(QFileInfo(m_documents).absolutePath() + "/nowhere", ListPath(m_folder, 2)));
            break;
        case Start::FileAsFolder:
            Write(m_folder, "мои заметки");
            break;
        case Start::FileAsLists:
            Write(m_folder + "/ru", "мои заметки");
            break;
        case Start::ReadOnlyDocuments:
            QVERIFY(QDir().mkpath(m_documents));
            QVERIFY(QFile::setPermissions(m_documents, QFile::ReadOwner | QFile::ExeOwner));
            break;
        case Start::ReadOnlyLists:
            QVERIFY(QDir().mkpath(m_folder + "/ru"));
            QVERIFY(QFile::setPermissions(m_folder + "/ru", QFile::ReadOwner | QFile::ExeOwner));
            break;
        }
    }

    QString m_previous;
    QString m_documents;
    QString m_folder;
};

VARDELLE_WIDGET_TEST_MAIN(UserFolderTest)
#include "user_folder_test.moc"
