#include "backing_store_memory.h"

#include "memory_advice.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#include <cstddef>

namespace vardelle {

void PrepareBackingStoreMemory(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    if (store == nullptr)
        return;
    // The paint asks for this size too, and keeps the image when it finds it.
    store->resize(window.size());
    QPaintDevice *device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    // constBits: bits() could copy the image to have one of its own.
    PrepareForWriting(
        const_cast<uchar *>(image->constBits()), static_cast<std::size_t>(image->sizeInBytes()));
}

} // namespace vardelle
