/*
 * Splits a field-list text into names, and names into sort keys, keeping their order and any
 * duplicates.
 */
#include "db/field_list.h"

namespace vanto {

QStringList parseFieldList(QStringView text) {
    QStringList names;
    // Both separators rank the same: "Version, PA;;BldgType" gives three names.
    for (QStringView part : text.tokenize(u';')) {
        for (QStringView name : part.tokenize(u',')) {
            name = name.trimmed();
            if (!name.isEmpty())
                names.append(name.toString());
        }
    }
    return names;
}

std::vector<SortKey> parseSortKeys(QStringView text) {
    std::vector<SortKey> keys;
    for (const QString& entry : parseFieldList(text)) {
        // Without a blank this is -1, so last becomes the whole entry; the test blank > 0 then
        // keeps a field called "DESC" a field.
        const qsizetype blank = entry.lastIndexOf(QLatin1Char(' '));
        const QString last = entry.mid(blank + 1).toUpper();
        const bool hasDirection =
            blank > 0 && (last == QLatin1String("ASC") || last == QLatin1String("DESC"));
        if (hasDirection)
            keys.push_back({entry.left(blank).trimmed(), last == QLatin1String("DESC")});
        else
            keys.push_back({entry, false});
    }
    return keys;
}

} // namespace vanto
