#include "window_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <optional>

namespace vardelle {

namespace {

// The designed font: 8 points at 96 dpi, 11 pixels, for a layout in pixels;
// its lines take 13 pixels and its characters 5 on average.
constexpr int FontPixelSize = 11;
constexpr int DesignedLineHeight = 13;
constexpr int DesignedCharWidth = 5;

} // namespace

// The designed font where the system has it, else the first close sans-serif
// that is no taller and no wider than it, so that every caption fits its
// control and `info` shows its four lines; failing that, the first one found.
// Families the system has under their own name count, not those it would
// stand in for: asking for each name by itself has the font configuration
// resolve it as an alias, a search through every installed font at each
// start, for each name.
QFont WindowFont()
{
    const QStringList installed = QFontDatabase::families();
    static const QStringList families = {
        QStringLiteral("MS Sans Serif"),
        QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Tahoma"),
        QStringLiteral("Arial"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("Nimbus Sans"),
        // Averages 6 pixels a character at this size, so it is only ever the
        // one found; measuring it before the others would load it for nothing.
        QStringLiteral("Liberation Sans"),
    };
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    std::optional<QString> firstFound;
    for (const QString &family : families) {
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        font.setFamily(family);
        const QFontMetrics metrics(font);
        if (metrics.height() <= DesignedLineHeight && metrics.averageCharWidth() <= DesignedCharWidth)
            return font;
        if (!firstFound)
            firstFound = family;
    }
    font.setFamily(firstFound.value_or(QString()));
    return font;
}

} // namespace vardelle
