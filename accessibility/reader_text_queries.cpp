#include "reader_text_queries.h"

#include <algorithm>

namespace vardelle {

namespace {

// An offset within the text; -1, and anything past the end, is the end.
int Offset(const QVariant &offset, int length)
{
    const int value = offset.toInt();
    return value < -1 ? 0 : value == -1 ? length : std::min(value, length);
}

} // namespace

QList<QVariant> ClampedTextQuery(const QString &method, QList<QVariant> arguments, int length)
{
    // The methods whose leading arguments are a range (start, end), or the
    // selection's number and then a range, or one offset.
    static const QStringList ranges {
        QStringLiteral("GetRangeExtents"), QStringLiteral("GetText"), QStringLiteral("AddSelection")};
    static const QStringList offsets {QStringLiteral("GetTextAtOffset"),
        QStringLiteral("GetTextBeforeOffset"), QStringLiteral("GetTextAfterOffset"),
        QStringLiteral("GetCharacterExtents"), QStringLiteral("GetCharacterAtOffset"),
        QStringLiteral("SetCaretOffset"), QStringLiteral("GetAttributeRun"), QStringLiteral("GetAttributes"),
        QStringLiteral("GetAttributeValue")};
    qsizetype first = -1;
    qsizetype count = 0;
    if (ranges.contains(method)) {
        first = 0;
        count = 2;
    } else if (method == QLatin1String("SetSelection")) {
        first = 1;
        count = 2;
    } else if (offsets.contains(method)) {
        first = 0;
        count = 1;
    }
    if (first < 0 || arguments.size() < first + count)
        return arguments;
    for (qsizetype i = first; i < first + count; ++i)
        arguments[i] = QVariant::fromValue(Offset(arguments.at(i), length));
    if (count == 2 && arguments.at(first).toInt() > arguments.at(first + 1).toInt())
        arguments[first + 1] = arguments.at(first);
    return arguments;
}

} // namespace vardelle
