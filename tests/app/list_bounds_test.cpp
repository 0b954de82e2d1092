// The bounds of a list as the list's text is scanned: the scan tests the
// characters a run at a time, so what sits at a run's edge must be found as
// anywhere else.

#include "list_bounds.h"

#include <QTest>

#include <optional>
#include <string>

using vardelle::BeyondListBounds;
using vardelle::ListBounds;

namespace {

std::string Said(const std::optional<std::string> &beyond)
{
    return beyond.value_or("(within the bounds)");
}

} // namespace

class ListBoundsTest : public QObject {
    Q_OBJECT

private slots:
    // A letter under 32 accents (33 units), after any number of letters;
    // one accent fewer is within the bounds.
    void findsALongCharacterAtEveryOffset()
    {
        const std::string expected
            = "Line 1 has a character built of more than 32 parts, such as a letter under "
              "many accents";
        for (std::size_t before = 0; before <= 40; ++before) {
            const std::u16string letters = std::u16string(before, u'я') + u'a';
            const std::u16string overlong = letters + std::u16string(ListBounds::LongestCharacter, u'\u0301');
            const std::u16string longest
                = letters + std::u16string(ListBounds::LongestCharacter - 1, u'\u0301');
            QCOMPARE(Said(BeyondListBounds(overlong)), expected);
            QCOMPARE(Said(BeyondListBounds(longest)), Said(std::nullopt));
        }
    }

    // Three lines of some letters, each ended by one kind of break, then a
    // line too long: the count of lines tells each break was found once, a
    // CR LF split across two runs included.
    void countsEveryBreakAtEveryOffset_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("LF") << QStringLiteral("\n");
        QTest::newRow("CR") << QStringLiteral("\r");
        QTest::newRow("paragraph separator") << QStringLiteral("\u2029");
        QTest::newRow("frame start") << QString(QChar(0xFDD0));
        QTest::newRow("frame end") << QString(QChar(0xFDD1));
    }
    void countsEveryBreakAtEveryOffset()
    {
        QFETCH(QString, lineBreak);
        const std::string expected
            = "Line 4 is longer than " + std::to_string(ListBounds::LongestLine) + " characters";
        for (std::size_t letters = 0; letters <= 40; ++letters) {
            std::u16string line = std::u16string(letters, u'x') + lineBreak.toStdU16String();
            const std::u16string within = line + line + line + std::u16string(ListBounds::LongestLine, u'y');
            const std::u16string beyond = within + u'y';
            QCOMPARE(Said(BeyondListBounds(within)), Said(std::nullopt));
            QCOMPARE(Said(BeyondListBounds(beyond)), expected);
        }
    }
};

QTEST_APPLESS_MAIN(ListBoundsTest)
#include "list_bounds_test.moc"
