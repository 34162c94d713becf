/*
 * Holds the rules behind a grid's filter dialog, sort keys and column widths as functions that
 * take values and return new ones, without touching a grid. For filtering, the drop-down row count
 * decides which values are listed and in what order, and the pressed button with the ticked values
 * decides what happens to the column. For sorting, the key list is parsed, rearranged and written
 * back as text.
 */
#include "grid/column_rules.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace vanto {

namespace {

// Accepts "5." and ".5" but neither a lone "." nor an exponent such as "1e5".
bool IsPlainNumber(const QString& value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(value).hasMatch();
}

struct SortKey {
    QString field;
    bool descending = false;
};

// Empty parts are dropped and blanks trimmed, so "A, b desc;" gives A ascending and b descending.
// The suffix needs its leading blank: a key that is just "DESC" stays a field name.
std::vector<SortKey> ParseSortKeys(const QString& keys) {
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    std::vector<SortKey> parsed;
    for (const QString& part : keys.split(separators, Qt::SkipEmptyParts)) {
        const QString key = part.trimmed();
        const bool descending = key.endsWith(QLatin1StringView(" DESC"), Qt::CaseInsensitive);
        const QString field = descending ? key.chopped(5).trimmed() : key;
        if (!field.isEmpty()) {
            parsed.push_back({field, descending});
        }
    }
    return parsed;
}

QString JoinSortKeys(const std::vector<SortKey>& keys) {
    QStringList parts;
    for (const SortKey& key : keys) {
        parts.append(key.descending ? key.field + QLatin1StringView(" DESC") : key.field);
    }
    return parts.join(u';');
}

} // namespace

ColumnMarker MarkerOf(int dropDownRows) {
    switch (dropDownRows) {
    case 10:
        return ColumnMarker::Numeric;
    case 1:
        return ColumnMarker::NoValueList;
    default:
        return ColumnMarker::Text;
    }
}

bool AllNumeric(const QStringList& values) {
    return std::all_of(values.begin(), values.end(),
                       [](const QString& value) { return value.isEmpty() || IsPlainNumber(value); });
}

QStringList NumericOrder(const QStringList& values) {
    struct Entry {
        bool empty;
        double number;
        QString value;
    };
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (const QString& value : values) {
        entries.push_back({value.isEmpty(), value.toDouble(), value});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.empty != b.empty) {
            return a.empty;
        }
        return a.number < b.number;
    });
    QStringList ordered;
    ordered.reserve(values.size());
    for (const Entry& entry : entries) {
        ordered.append(entry.value);
    }
    return ordered;
}

QStringList FilterDialogValues(const QStringList& pickList, int dropDownRows) {
    switch (MarkerOf(dropDownRows)) {
    case ColumnMarker::NoValueList:
        return {};
    case ColumnMarker::Numeric:
        // One value that is not a plain number keeps the whole list in its pick-list order.
        return AllNumeric(pickList) ? NumericOrder(pickList) : pickList;
    case ColumnMarker::Text:
        return pickList;
    }
    return pickList;
}

int CurrentValueIndex(const QStringList& listed, const QString& currentValue) {
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (listed[i].compare(currentValue, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<bool> SelectAllTicks(const std::vector<bool>& ticks) {
    const bool anyUnticked = std::find(ticks.begin(), ticks.end(), false) != ticks.end();
    // The flag is also the new state: one unticked entry makes it true and ticks all, none makes
    // it false and clears all.
    return std::vector<bool>(ticks.size(), anyUnticked);
}

ColumnFilterChange ColumnFilterOutcome(FilterDialogButton button, const QStringList& listed,
                                       const QStringList& ticked) {
    using Action = ColumnFilterChange::Action;
    switch (button) {
    case FilterDialogButton::Sort:
        return {Action::Sort, {}};
    case FilterDialogButton::Reset:
        return {Action::Clear, {}};
    case FilterDialogButton::Cancel:
        return {};
    case FilterDialogButton::Okay:
        break;
    }
    QStringList accepted;
    // Walking the listed values keeps their order and drops ticked values that are not listed. The
    // comparison respects letter case.
    for (const QString& value : listed) {
        if (ticked.contains(value)) {
            accepted.append(value);
        }
    }
    if (accepted.isEmpty() || accepted.size() == listed.size()) {
        return {};
    }
    return {Action::Filter, accepted};
}

bool SortTogglesDirection(bool commentsGrid, const QString& field, bool titleIsSortColour) {
    return commentsGrid && titleIsSortColour && field == QLatin1StringView("timestamp");
}

// From "A;B DESC;C", sorting by C gives "C;A;B DESC", by B gives "B;A;C" (its DESC is lost), and
// by A leaves the list alone. With toggling, "timestamp" becomes "timestamp DESC" and then
// "timestamp" again.
QString NextSortKeys(const QString& current, const QString& field, bool togglesDirection) {
    std::vector<SortKey> keys = ParseSortKeys(current);
    if (togglesDirection) {
        const bool anyDescending =
            std::any_of(keys.begin(), keys.end(), [](const SortKey& key) { return key.descending; });
        return JoinSortKeys({{field, !anyDescending}});
    }
    const auto found =
        std::find_if(keys.begin(), keys.end(), [&field](const SortKey& key) { return key.field == field; });
    // In an empty list begin() equals end(), so the second test is what lets a first key be
    // inserted.
    if (found == keys.begin() && found != keys.end()) {
        return JoinSortKeys(keys);
    }
    if (found != keys.end()) {
        keys.erase(found);
    }
    keys.insert(keys.begin(), {field, false});
    return JoinSortKeys(keys);
}

int LoadedColumnWidth(int width) {
    constexpr int kDefaultWidth = 64;
    constexpr int kWidestLoaded = 640;
    constexpr int kLoadedWidth = 120;
    return width == kDefaultWidth || width > kWidestLoaded ? kLoadedWidth : width;
}

std::vector<int> LoadedColumnWidths(const std::vector<int>& widths, int firstColumnWidth) {
    std::vector<int> loaded;
    loaded.reserve(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The first column takes the given width as it is, without the 64 and 640 rule.
        loaded.push_back(i == 0 ? firstColumnWidth : LoadedColumnWidth(widths[i]));
    }
    return loaded;
}

// With client width 500, other widths 100 and 120 and minimum 50: 500 - (220 + 3 + 11) = 266, plus
// one gives 267. When the minimum wins, the result is 51.
int StretchedColumnWidth(int clientWidth, const std::vector<int>& otherVisibleWidths, int minimum) {
    const int others = std::accumulate(otherVisibleWidths.begin(), otherVisibleWidths.end(), 0);
    const int columnCount = static_cast<int>(otherVisibleWidths.size()) + 1;
    return std::max(clientWidth - (others + columnCount + 11), minimum) + 1;
}

int ChosenColumnWidth(int width) {
    return width > 400 ? 128 : width;
}

} // namespace vanto
