// A shown window's backing store has its memory before the first paint, and
// the paint draws into that very image.

#include "app_test_support.h"
#include "backing_store_memory.h"
#include "tform1.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

using vardelle::PrepareBackingStoreMemory;
using vardelle::TForm1;
using vardelle::test::PhraseFolder;

namespace {

// The backing store's image, or null when the store has no paint device or paints into something
// other than a QImage; the type is checked before the cast because a paint device can be of other
// kinds.
const QImage *StoreImage(QWidget &window)
{
    QPaintDevice *device = window.backingStore()->paintDevice();
    return device != nullptr && device->devType() == QInternal::Image ? static_cast<const QImage *>(device)
                                                                      : nullptr;
}

// The share of the whole pages inside the image that are in memory.
double ResidentShare(const QImage &image)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(image.constBits());
    // The start is rounded up and the end down, since mincore wants a page-aligned address and the
    // pages at the edges may hold other data. With pages of 4096 bytes, a start at 4196 and a size
    // of 10000, first is 8192 and last is 12288, which leaves one whole page.
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + static_cast<std::uintptr_t>(image.sizeInBytes())) & ~(page - 1);
    std::vector<unsigned char> resident((last - first) / page);
    void *firstPage = const_cast<uchar *>(image.constBits()) + (first - start);
    // A share of -1 means that nothing could be measured; it can't pass for the 1.0 that a fully
    // resident image gives.
    if (resident.empty() || ::mincore(firstPage, last - first, resident.data()) != 0)
        return -1;
    std::size_t count = 0;
    for (const unsigned char flags : resident)
        count += flags & 1U;
    return static_cast<double>(count) / static_cast<double>(resident.size());
}

} // namespace

class BackingStoreMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void givesTheImageItsMemoryAndThePaintKeepsIt()
    {
        QWidget window;
        // At four bytes a pixel this is 6.4 MB, about 1560 pages of 4096 bytes, so a few pages
        // touched by the allocation hardly move the share.
        window.setFixedSize(1600, 1000);
        window.winId(); // the native window, and with it the backing store
        window.backingStore()->resize(window.size());
        const QImage *image = StoreImage(window);
        QVERIFY(image != nullptr);
        // The address is kept for the comparisons below: the same address after the preparation
        // and after the paint shows that the prepared memory was not swapped for a new image.
        const uchar *bits = image->constBits();
        QVERIFY2(ResidentShare(*image) < 0.5, "a new image should not be in memory before it is written");

        PrepareBackingStoreMemory(window);
        QCOMPARE(StoreImage(window)->constBits(), bits);
        QCOMPARE(ResidentShare(*image), 1.0);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();
        QCOMPARE(StoreImage(window)->constBits(), bits);
        QCOMPARE(StoreImage(window)->size(), window.size());
    }

    // Before its first paint, which the events bring after show() returns.
    void theWindowHasItsStoreMemoryOnceShown()
    {
        // Declared before the form, so that the phrase files and the current folder outlast it.
        const PhraseFolder folder;
        folder.writeOnePhraseEach();
        TForm1 form;
        form.show();
        const QImage *image = StoreImage(form);
        QVERIFY(image != nullptr);
        QCOMPARE(image->size(), form.size());
        QCOMPARE(ResidentShare(*image), 1.0);
    }
};

VARDELLE_WIDGET_TEST_MAIN(BackingStoreMemoryTest)
#include "backing_store_memory_test.moc"
