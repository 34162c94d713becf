#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace vanto {

// Field names written as one text, separated by ";" (commas are accepted too); blanks around
// names are dropped, empty entries skipped. Names keep their case: field matching is exact.
QStringList parseFieldList(QStringView text);

struct SortKey {
    QString field;
    bool descending = false;

    bool operator==(const SortKey&) const = default;
};

// An index-field list such as "Version;PA DESC" or "Version,PA,BldgType": each entry is a field
// name optionally followed by a blank and ASC or DESC (any case). Anything else is part of the
// name, so a misspelt direction shows up as an unknown field where the list is used.
std::vector<SortKey> parseSortKeys(QStringView text);

} // namespace vanto
