#pragma once

#include "grid/column_rules.h"
#include "model/message_sink.h"
#include "settings/grid_layout.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vanto {

class DataSet;

// What a column's title shows. Filtered (bold, blue) is the state the filter builders read: the
// pick list is then the accepted set. Sorted (red) marks the grid's primary sort key.
enum class TitleState { Normal, Filtered, Sorted };

inline constexpr unsigned kFilteredTitleColor = 0xFF0000FF;
inline constexpr unsigned kSortedTitleColor = 0xFFFF0000;
inline constexpr int kDefaultColumnWidth = 64;
inline constexpr int kDefaultDropDownRows = 7;

// One grid column as plain data, keyed by its data set field.
struct GridColumn {
    QString field{};
    QString title{};
    int width = kDefaultColumnWidth;
    bool visible = true;
    unsigned color = 0; // 0xAARRGGBB, 0 = the grid's own background
    TitleState titleState = TitleState::Normal;
    QStringList pickList{};
    // Doubles as a marker (see column_rules.h): 10 numeric, 1 no value list in the filter dialog.
    int dropDownRows = kDefaultDropDownRows;

    // Kept so that a saved layout is restored exactly; the title's colour and bold style follow
    // titleState instead of titleFont.
    int titleAlignment = 0;
    FontLayout titleFont{};
    int alignment = 0;
    FontLayout font{};
};

using GridColumns = std::vector<GridColumn>;

// One column per field of the data set, titled by the field name.
GridColumns ColumnsForFields(const DataSet& dataSet);

QString ColumnNotFoundMessage(const QString& colName);
// The first column whose field is exactly colName; -1 after reporting "Column "X" not found.".
int ColIndexByName(const GridColumns& columns, const QString& colName, const MessageSink& report);
// The first column whose field equals the name without regard to case; -1 silently.
int FindColumnByField(const GridColumns& columns, const QString& field);
// The first column with this title caption; -1 when none.
int FindColumnByTitle(const GridColumns& columns, const QString& title);

// Rebuilds the pick lists of the visible columns first..last (last -1: the last column) in one
// pass over the data set's visible rows, with its controls disabled: each distinct cell text
// once, letter case ignored, the first spelling seen kept; an empty cell gives an empty entry.
// Sorted lists are in letter-case-insensitive order. Ends on the first row.
void FillColumnPickLists(GridColumns& columns, DataSet& dataSet, int first = 0, bool sorted = true,
                         int last = -1);
// Every visible column, sorted: what a filter change or a reset rebuilds.
void RefillAllPickLists(GridColumns& columns, DataSet& dataSet);

// The column titled `title` grows to fill the client width beside the other visible columns, but
// gets at least `minimum`. Returns false when no column has that title.
bool StretchColumnToFit(GridColumns& columns, int clientWidth, const QString& title, int minimum);
// After loading: widths at the default 64 or wider than 640 become 120; the first column gets
// the grid's own width.
void ApplyLoadedWidths(GridColumns& columns, int firstColumnWidth);
// After the column chooser: visibility follows the ticks (in column order); widths over 400
// become 128.
void ApplyColumnChoice(GridColumns& columns, const std::vector<bool>& visible);

// Sorts the data set by the field, the field becoming the primary key (see NextSortKeys; the
// comments grid's timestamp toggles direction), makes the first row current, marks the column's
// title red and returns every other red title to normal. A filtered column keeps its blue
// title, so that sorting never drops a filter. False when the data set lacks the field.
bool SortGridByColumn(DataSet& dataSet, GridColumns& columns, const QString& field,
                      bool commentsGrid = false);

// Carries out a closed "Filter Column" dialog on its column: Filter marks the title blue and
// makes the ticked values the pick list; Clear returns the title to normal and switches the data
// set's filtering off; Sort sorts the grid by the column. Returns whether the filter changed.
bool ApplyColumnFilterChange(DataSet& dataSet, GridColumns& columns, int column,
                             const ColumnFilterChange& change, bool commentsGrid = false);

// Every column's title back to normal (the reset of the filters).
void ClearTitleStates(GridColumns& columns);

// The columns as a layout file keeps them, and back. Columns restored from a layout keep the
// marker of the current column with the same field.
GridLayout ColumnsLayout(const GridColumns& columns);
GridColumns ColumnsFromLayout(const GridLayout& layout, const GridColumns& current);

// Gives the classification columns (UseCategory, UseSubCategory, TechGroup, TechType) a colour.
void SetClassificationColumnColor(GridColumns& columns, unsigned color);

QString CountLabelText(int rows, const QString& prefix = QStringLiteral("count: "));

inline const QString kLayoutResetQuestion =
    QStringLiteral("Grid columns will be reset next time program is started; current column formats will "
                   "not be saved.");
// Asks `confirm` the reset question; on yes deletes the grid's layout file in the folder (a
// missing one is ignored) and returns true: the grid's column commands are then disabled for
// the rest of the run, so the layout is not saved again at closing.
bool ResetSavedLayout(const QString& layoutFolder, const QString& gridName,
                      const std::function<bool(const QString&)>& confirm);

} // namespace vanto
