#include "program_icon.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

#include <cmath>

namespace vardelle {

// Every image the build put among the resources; the build picks the sizes.
// They are raw pixels, square, straight RGBA a row after another: the window
// shows them without an image decoder, or the search for one among the image
// plugins, at start.
QIcon ProgramIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList(QDir::Files)) {
        const QByteArray pixels = QResource(icons.filePath(file)).uncompressedData();
        const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(pixels.size()) / 4)));
        const qsizetype rowBytes = qsizetype {side} * 4;
        if (side == 0 || rowBytes * side != pixels.size())
            continue;
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side, rowBytes,
            QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace vardelle
