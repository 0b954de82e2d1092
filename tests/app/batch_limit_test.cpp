// The check that refuses a batch before it starts: by what a box can address
// and by the memory the process may still take.

#include "batch_limit.h"
#include "failure.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <optional>

using vardelle::RefuseBatchBeyondMemory;

namespace {

constexpr std::uint64_t MiB = std::uint64_t {1} << 20;
// Kept as std::size_t so that the rows can do arithmetic on it without overflowing int.
constexpr std::size_t IntMax = std::numeric_limits<int>::max();

// The bare text of a batch, two bytes a code unit, each review with its break.
std::uint64_t BareTextBytes(std::int32_t count, std::size_t longest)
{
    // The count is widened before the multiplication. A million reviews of 300 code units give
    // 1000000 * 301 * 2 = 602000000 bytes.
    return std::uint64_t(count) * (longest + 1) * 2;
}

} // namespace

// Lets the optional travel through the QVariant cells of the test table.
Q_DECLARE_METATYPE(std::optional<std::uint64_t>)

class BatchLimitTest : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatCannotFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qulonglong>("longest");
        QTest::addColumn<std::optional<std::uint64_t>>("available");
        QTest::addColumn<bool>("refused");
        // An empty optional stands for memory that could not be learned, which differs from the 0
        // of a process that may take nothing more.
        const std::optional<std::uint64_t> unknown;
        // With no review to compose neither limit applies, not even with the longest text and no
        // memory; a negative count is treated the same way.
        QTest::newRow("nothing to compose")
            << 0 << qulonglong(IntMax) << std::optional<std::uint64_t>(0) << false;
        QTest::newRow("negative count")
            << -5 << qulonglong(IntMax) << std::optional<std::uint64_t>(0) << false;
        QTest::newRow("ordinary, memory unknown") << 2 << 300ULL << unknown << false;
        QTest::newRow("ordinary, memory ample")
            << 1'000'000 << 300ULL << std::optional(64 * 1024 * MiB) << false;
        // The review and its break together make exactly IntMax code units, which is still
        // allowed; one more code unit in the next row tips it over.
        QTest::newRow("last position of a box") << 1 << qulonglong(IntMax - 1) << unknown << false;
        QTest::newRow("one past what a box addresses") << 1 << qulonglong(IntMax) << unknown << true;
        // 2147483647 reviews of 301 code units are about 646 billion positions, so the box's limit
        // refuses them without any memory figure.
        QTest::newRow("largest count, memory unknown")
            << std::numeric_limits<std::int32_t>::max() << 300ULL << unknown << true;
        // One byte short of the bare text, 601999999 against 602000000, so the row holds whatever
        // else the check adds to its estimate.
        QTest::newRow("the bare text alone too much")
            << 1'000'000 << 300ULL << std::optional(BareTextBytes(1'000'000, 300) - 1) << true;
        QTest::newRow("no memory left") << 1 << 10ULL << std::optional<std::uint64_t>(0) << true;
    }
    void refusesWhatCannotFit()
    {
        QFETCH(int, count);
        QFETCH(qulonglong, longest);
        QFETCH(std::optional<std::uint64_t>, available);
        QFETCH(bool, refused);
        try {
            // Acceptance is a plain return and refusal a thrown Failure, so each path checks the
            // expected flag. The message carries the count, as in "Not enough memory for 1
            // reviews", with no full stop at its end.
            RefuseBatchBeyondMemory(count, longest, available);
            QVERIFY2(!refused, "not refused");
        } catch (const vardelle::Failure &failure) {
            QVERIFY2(refused, failure.what());
            QCOMPARE(QString::fromUtf8(failure.what()),
                QStringLiteral("Not enough memory for %1 reviews").arg(count));
        }
    }
};

QTEST_APPLESS_MAIN(BatchLimitTest)

#include "batch_limit_test.moc"
