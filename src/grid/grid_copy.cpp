/*
 * Builds clipboard text by resolving each chosen column to a field index once and then reading the
 * cells row by row through those indexes, quoting where the text needs it.
 */
#include "grid/grid_copy.h"

#include "db/dataset.h"

namespace vanto {

namespace {

// The text 5" pipe becomes "5"" pipe", while plain text is returned unchanged.
QString ClipboardCell(const QString& text) {
    const bool needsQuotes =
        text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r') || text.contains(u'"');
    if (!needsQuotes) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString GridCopyText(const DataSet& dataSet, const GridColumns& columns, const std::vector<int>& rows,
                     const std::vector<int>& columnIndexes) {
    // This path skips both the title line and the quoting, and a column without a field gives
    // empty text.
    if (rows.size() == 1 && columnIndexes.size() == 1) {
        const int field = dataSet.fieldIndex(columns[static_cast<std::size_t>(columnIndexes.front())].field);
        return field < 0 ? QString() : dataSet.asString(dataSet.recordAt(rows.front()), field);
    }
    QStringList lines;
    QStringList cells;
    std::vector<int> fields;
    for (int index : columnIndexes) {
        const GridColumn& column = columns[static_cast<std::size_t>(index)];
        cells.append(ClipboardCell(column.title));
        fields.push_back(dataSet.fieldIndex(column.field));
    }
    lines.append(cells.join(u'\t'));
    for (int row : rows) {
        cells.clear();
        const int record = dataSet.recordAt(row);
        for (int field : fields) {
            // A column without a field still adds an empty cell, so the cells after it stay under
            // their own titles.
            cells.append(field < 0 ? QString() : ClipboardCell(dataSet.asString(record, field)));
        }
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace vanto
