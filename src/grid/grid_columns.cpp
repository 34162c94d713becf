/*
 * Keeps a grid's columns as plain values in a vector and ties them to a data set's sort order,
 * filtering and cell texts. The title state links the operations: sorting and the filter dialog
 * set it, and a saved layout carries it only as the title font's colour and bold flag. Pick lists
 * are gathered in one walk over the view rows, with each record handed to one builder per visible
 * column. Widths and sort keys are computed by the column rules, so the functions here collect the
 * inputs and store the results.
 */
#include "grid/grid_columns.h"

#include "db/dataset.h"
#include "db/dataset_guards.h"
#include "grid/column_rules.h"
#include "model/folded_text.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vanto {

namespace {

// The distinct texts of one column, letter case ignored, in the order first seen.
class PickListBuilder {
public:
    PickListBuilder(int column, int field) : m_column(column), m_field(field) {}

    int column() const { return m_column; }

    // Keeps a text only when its folded form is new, so "Com", "COM" and "com" in that order leave
    // the single entry "Com".
    void add(const DataSet& dataSet, int record) {
        // appendUtf8 adds to the buffer, so without the clear a cell would also hold the text of
        // the row before.
        m_cell.clear();
        dataSet.appendUtf8(record, m_field, m_cell);
        // Neighbouring rows often repeat a value: skip the hash look-up for them.
        if (m_hasLast && m_cell == m_last) {
            return;
        }
        m_last = m_cell;
        m_hasLast = true;
        m_key = m_cell;
        FoldCase(m_key);
        if (m_seen.find(m_key) != m_seen.end()) {
            return;
        }
        m_entries.push_back({m_key, m_cell});
        // The set stores views, so it must view the string kept in the deque; a view of m_key
        // would change with the next row.
        m_seen.insert(m_entries.back().folded);
    }

    // Sorts pointers and leaves the entries where they are, because m_seen views their strings and
    // swapping entries would change the text behind those views. Unsorted lists keep the order in
    // which the values were first seen.
    QStringList values(bool sorted) {
        std::vector<const Entry*> order;
        order.reserve(m_entries.size());
        for (const Entry& entry : m_entries) {
            order.push_back(&entry);
        }
        if (sorted) {
            std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
                return a->folded != b->folded ? a->folded < b->folded : a->shown < b->shown;
            });
        }
        QStringList list;
        list.reserve(static_cast<qsizetype>(order.size()));
        for (const Entry* entry : order) {
            list.append(QString::fromUtf8(entry->shown.data(), static_cast<qsizetype>(entry->shown.size())));
        }
        return list;
    }

private:
    struct Entry {
        std::string folded;
        std::string shown;
    };

    int m_column;
    int m_field;
    std::deque<Entry> m_entries; // stable addresses for the views in m_seen
    std::unordered_set<std::string_view> m_seen;
    std::string m_cell;
    std::string m_key;
    std::string m_last;
    // Tells "no row read yet" from a last cell that was empty. Without it a column whose first
    // cell is empty would match the initial m_last and lose its empty entry.
    bool m_hasLast = false;
};

bool IsClassificationField(const QString& field) {
    static const QStringList fields{"UseCategory", "UseSubCategory", "TechGroup", "TechType"};
    return fields.contains(field);
}

// Reads the state back from a saved title font. Blue counts as Filtered only together with bold,
// so plain blue gives Normal, while red gives Sorted with or without bold.
TitleState StateOfTitleFont(const FontLayout& font) {
    if (font.bold && font.color == kFilteredTitleColor) {
        return TitleState::Filtered;
    }
    return font.color == kSortedTitleColor ? TitleState::Sorted : TitleState::Normal;
}

// The counterpart of StateOfTitleFont: bold and colour are overwritten from the state, whatever
// titleFont holds, so the state survives a save and a reload.
FontLayout TitleFontOf(const GridColumn& column) {
    FontLayout font = column.titleFont;
    font.bold = column.titleState == TitleState::Filtered;
    switch (column.titleState) {
    case TitleState::Normal:
        font.color = 0;
        break;
    case TitleState::Filtered:
        font.color = kFilteredTitleColor;
        break;
    case TitleState::Sorted:
        font.color = kSortedTitleColor;
        break;
    }
    return font;
}

// Turns a requested last column into a usable index: with 5 columns, -1 and 9 both give 4, and 2
// stays 2. Without columns the result is -1, so a loop running up to it never starts.
int LastIndex(const GridColumns& columns, int last) {
    const int count = static_cast<int>(columns.size());
    return last < 0 || last >= count ? count - 1 : last;
}

} // namespace

GridColumns ColumnsForFields(const DataSet& dataSet) {
    GridColumns columns;
    for (const FieldInfo& field : dataSet.fields()) {
        GridColumn column;
        column.field = field.name;
        column.title = field.name;
        columns.push_back(column);
    }
    return columns;
}

QString ColumnNotFoundMessage(const QString& colName) {
    return QStringLiteral("Column \"%1\" not found.").arg(colName);
}

int ColIndexByName(const GridColumns& columns, const QString& colName, const MessageSink& report) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].field == colName) {
            return static_cast<int>(i);
        }
    }
    // The sink may be empty, which callers use for a silent look-up.
    if (report) {
        report(ColumnNotFoundMessage(colName));
    }
    return -1;
}

int FindColumnByField(const GridColumns& columns, const QString& field) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindColumnByTitle(const GridColumns& columns, const QString& title) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].title == title) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FillColumnPickLists(GridColumns& columns, DataSet& dataSet, int first, bool sorted, int last) {
    // All builders are created before the first row is read. Growing the vector may copy them, and
    // the m_seen of a copied, filled builder would still view strings of the old object.
    std::vector<PickListBuilder> builders;
    for (int i = std::max(first, 0); i <= LastIndex(columns, last); ++i) {
        GridColumn& column = columns[static_cast<std::size_t>(i)];
        // A hidden column is left out entirely and keeps the pick list it had.
        if (!column.visible) {
            continue;
        }
        // Cleared before the field is looked up, so a closed data set or a missing field leaves an
        // empty list instead of an outdated one.
        column.pickList.clear();
        const int field = dataSet.isOpen() ? dataSet.fieldIndex(column.field) : -1;
        if (field >= 0) {
            builders.emplace_back(i, field);
        }
    }
    if (!dataSet.isOpen()) {
        return;
    }
    // Both guards last until the function returns and are destroyed in reverse order, so the one
    // for the controls ends before the one for the first row.
    const FirstRowOnExit firstRow(dataSet);
    const ControlsDisabled disabled(dataSet);
    const int rows = dataSet.recordCount();
    for (int row = 0; row < rows; ++row) {
        const int record = dataSet.recordAt(row);
        for (PickListBuilder& builder : builders) {
            builder.add(dataSet, record);
        }
    }
    for (PickListBuilder& builder : builders) {
        columns[static_cast<std::size_t>(builder.column())].pickList = builder.values(sorted);
    }
}

void RefillAllPickLists(GridColumns& columns, DataSet& dataSet) {
    FillColumnPickLists(columns, dataSet, 0, true, -1);
}

bool StretchColumnToFit(GridColumns& columns, int clientWidth, const QString& title, int minimum) {
    const int index = FindColumnByTitle(columns, title);
    if (index < 0) {
        return false;
    }
    // The column's own width is left out because it is the value being computed, and hidden
    // columns take no room.
    std::vector<int> others;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (static_cast<int>(i) != index && columns[i].visible) {
            others.push_back(columns[i].width);
        }
    }
    columns[static_cast<std::size_t>(index)].width = StretchedColumnWidth(clientWidth, others, minimum);
    return true;
}

void ApplyLoadedWidths(GridColumns& columns, int firstColumnWidth) {
    std::vector<int> widths;
    for (const GridColumn& column : columns) {
        widths.push_back(column.width);
    }
    // The loop below relies on getting one width per column back, in the same order.
    const std::vector<int> loaded = LoadedColumnWidths(widths, firstColumnWidth);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].width = loaded[i];
    }
}

void ApplyColumnChoice(GridColumns& columns, const std::vector<bool>& visible) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // With fewer ticks than columns the remaining columns keep their visibility, and surplus
        // ticks are ignored. The width rule applies to every column, hidden ones included.
        if (i < visible.size()) {
            columns[i].visible = visible[i];
        }
        columns[i].width = ChosenColumnWidth(columns[i].width);
    }
}

bool SortGridByColumn(DataSet& dataSet, GridColumns& columns, const QString& field, bool commentsGrid) {
    if (!dataSet.isOpen() || dataSet.fieldIndex(field) < 0) {
        return false;
    }
    // A field without a grid column gives -1: the data set is still sorted by it, but no title
    // turns red.
    const int index = ColIndexByName(columns, field, {});
    // Must be read before the titles are reset below, since it takes part in deciding whether the
    // sort direction toggles.
    const bool alreadyRed =
        index >= 0 && columns[static_cast<std::size_t>(index)].titleState == TitleState::Sorted;
    const QString keys =
        NextSortKeys(dataSet.indexFieldNames(), field, SortTogglesDirection(commentsGrid, field, alreadyRed));
    dataSet.setIndexFieldNames(keys);
    dataSet.first();
    // Red titles are cleared first, so at most one remains: with A red and a sort by B, A returns
    // to Normal and B becomes Sorted.
    for (GridColumn& column : columns) {
        if (column.titleState == TitleState::Sorted) {
            column.titleState = TitleState::Normal;
        }
    }
    if (index >= 0 && columns[static_cast<std::size_t>(index)].titleState != TitleState::Filtered) {
        columns[static_cast<std::size_t>(index)].titleState = TitleState::Sorted;
    }
    return true;
}

// The index must be valid, as it is not checked. Filter only records the new state and accepted
// values; no filter is run for it here, and the return value tells the caller whether the filter
// changed.
bool ApplyColumnFilterChange(DataSet& dataSet, GridColumns& columns, int column,
                             const ColumnFilterChange& change, bool commentsGrid) {
    GridColumn& target = columns[static_cast<std::size_t>(column)];
    switch (change.action) {
    case ColumnFilterChange::Action::Filter:
        target.titleState = TitleState::Filtered;
        target.pickList = change.pickList;
        break;
    case ColumnFilterChange::Action::Clear:
        target.titleState = TitleState::Normal;
        // This switches filtering off for the whole data set, while other columns keep their
        // Filtered titles and pick lists.
        dataSet.setFiltered(false);
        break;
    case ColumnFilterChange::Action::Sort:
        SortGridByColumn(dataSet, columns, target.field, commentsGrid);
        break;
    case ColumnFilterChange::Action::None:
        break;
    }
    return change.changed();
}

void ClearTitleStates(GridColumns& columns) {
    for (GridColumn& column : columns) {
        column.titleState = TitleState::Normal;
    }
}

GridLayout ColumnsLayout(const GridColumns& columns) {
    GridLayout layout;
    layout.reserve(columns.size());
    for (const GridColumn& column : columns) {
        ColumnLayout entry;
        entry.field = column.field;
        entry.title = column.title;
        entry.titleAlignment = column.titleAlignment;
        // The title state has no entry of its own in a layout and travels inside this font. Pick
        // lists and dropDownRows are not written.
        entry.titleFont = TitleFontOf(column);
        entry.width = column.width;
        entry.visible = column.visible;
        entry.alignment = column.alignment;
        entry.color = column.color;
        entry.font = column.font;
        layout.push_back(entry);
    }
    return layout;
}

// The result follows the layout's columns and their order, so a column found only in `current` is
// dropped. Pick lists start empty and have to be filled afterwards.
GridColumns ColumnsFromLayout(const GridLayout& layout, const GridColumns& current) {
    GridColumns columns;
    columns.reserve(layout.size());
    for (const ColumnLayout& entry : layout) {
        GridColumn column;
        column.field = entry.field;
        column.title = entry.title;
        column.titleAlignment = entry.titleAlignment;
        column.titleState = StateOfTitleFont(entry.titleFont);
        column.titleFont = entry.titleFont;
        // The state has been read from the entry by now, so colour and bold are reset to leave
        // titleState as their single source.
        column.titleFont.bold = false;
        column.titleFont.color = 0;
        column.width = entry.width;
        column.visible = entry.visible;
        column.alignment = entry.alignment;
        column.color = entry.color;
        column.font = entry.font;
        const int same = ColIndexByName(current, entry.field, {});
        if (same >= 0) {
            column.dropDownRows = current[static_cast<std::size_t>(same)].dropDownRows;
        }
        columns.push_back(column);
    }
    return columns;
}

void SetClassificationColumnColor(GridColumns& columns, unsigned color) {
    for (GridColumn& column : columns) {
        if (IsClassificationField(column.field)) {
            column.color = color;
        }
    }
}

QString CountLabelText(int rows, const QString& prefix) {
    return prefix + QString::number(rows);
}

bool ResetSavedLayout(const QString& layoutFolder, const QString& gridName,
                      const std::function<bool(const QString&)>& confirm) {
    // `confirm` must hold a function, as calling an empty std::function throws
    // std::bad_function_call.
    if (!confirm(kLayoutResetQuestion)) {
        return false;
    }
    // Without a layout folder there is no file to delete; a relative path must not hit the working folder.
    if (!layoutFolder.isEmpty()) {
        GridLayouts::resetLayout(layoutFolder, gridName);
    }
    return true;
}

} // namespace vanto
