/*
 * Makes the callables that colour grid rows by comparing one field of a record with a short list
 * of texts. The public functions supply the field name and the table, and a shared helper returns
 * the style of the first match or an all-zero style.
 */
#include "grid/grid_row_style.h"

#include "db/dataset.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vanto {

namespace {

struct ValueStyle {
    std::string value;
    RowStyle style;
};

// Looks the field's text up in a short table; the buffer is reused so painting allocates nothing.
RowStyler StyleByValue(QString field, std::vector<ValueStyle> table) {
    // Copies of the styler share this one buffer, so they must not run on two threads at once.
    auto buffer = std::make_shared<std::string>();
    return [field = std::move(field), table = std::move(table), buffer](const DataSet& dataSet, int record) {
        const int column = dataSet.fieldIndex(field);
        if (column < 0) {
            return RowStyle{};
        }
        buffer->clear();
        dataSet.appendUtf8(record, column, *buffer);
        for (const ValueStyle& entry : table) {
            // The comparison is exact, so "proposed" does not match "Proposed".
            if (*buffer == entry.value) {
                return entry.style;
            }
        }
        return RowStyle{};
    };
}

} // namespace

RowStyler CatalogRowStyler(unsigned reviewRecordsColor) {
    return StyleByValue(QStringLiteral("Status"),
                        {{"Proposed", {reviewRecordsColor, 0}}, {"NotAvailable", {0, kSilverText}}});
}

RowStyler MeasureRowStyler(unsigned reviewRecordsColor) {
    return StyleByValue(QStringLiteral("Status"),
                        {{"Proposed", {reviewRecordsColor, 0}}, {"NotAvailable", {0, kMediumGreyText}}});
}

RowStyler ClassificationRowStyler() {
    return StyleByValue(QStringLiteral("State"), {{"Proposed", {0, kGreyText}}, {"Legacy", {0, kBlueText}}});
}

RowStyler TechnologyRowStyler(const QStringList& chosenTechIds) {
    std::vector<ValueStyle> table;
    for (const QString& id : chosenTechIds) {
        // An empty id would match records whose TechID is empty and turn them blue.
        if (!id.isEmpty()) {
            table.push_back({id.toStdString(), {0, kBlueText}});
        }
    }
    return StyleByValue(QStringLiteral("TechID"), std::move(table));
}

} // namespace vanto
