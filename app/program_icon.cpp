#include "program_icon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace vardelle {

// Every image the build put among the resources; the build picks the sizes.
// They are PNG files, and saying so keeps the image reader from loading every
// image plugin there is to ask each whether it can read them.
QIcon ProgramIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList(QDir::Files)) {
        QImageReader reader(icons.filePath(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace vardelle
