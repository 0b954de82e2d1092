// The window's icon, built in as raw pixels, shows at each of its sizes what
// the drawn PNG file of that size shows.

#include "app_test_support.h"
#include "program_icon.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

using vardelle::ProgramIcon;

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheDrawnImages()
    {
        const QDir drawn(QStringLiteral(VARDELLE_ICONS_DIR));
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.availableSizes().isEmpty());
        for (const QSize &size : icon.availableSizes()) {
            const QImage png(drawn.filePath(QStringLiteral("vardelle-%1.png").arg(size.width())), "png");
            QVERIFY2(
                !png.isNull(), qPrintable(QStringLiteral("no drawn image of %1 pixels").arg(size.width())));
            // Both as the window keeps them: premultiplied, as pixmaps are.
            QCOMPARE(icon.pixmap(size).toImage(), QPixmap::fromImage(png).toImage());
        }
    }
};

VARDELLE_WIDGET_TEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
