#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vanto {

// A column's drop-down row count doubles as a marker: 10 lists its filter values in numeric
// order, 1 shows no value list in the filter dialog; anything else is an ordinary text column.
enum class ColumnMarker { Text, Numeric, NoValueList };
ColumnMarker MarkerOf(int dropDownRows);

// Whether every value is a plain decimal number ("-12", "9.5", ".5"); an empty value counts as one.
bool AllNumeric(const QStringList& values);
// The values in ascending numeric order, empty values first, equal numbers in their given order;
// each value keeps its stored spelling.
QStringList NumericOrder(const QStringList& values);

// The values the "Filter Column" dialog lists for a column's pick list.
QStringList FilterDialogValues(const QStringList& pickList, int dropDownRows);
// The listed value ticked when the dialog opens: the current row's value, letter case ignored
// as in the pick lists; -1 when the list lacks it.
int CurrentValueIndex(const QStringList& listed, const QString& currentValue);
// "Select All": ticks every value when one is unticked, else unticks them all.
std::vector<bool> SelectAllTicks(const std::vector<bool>& ticks);

enum class FilterDialogButton { Okay, Cancel, Sort, Reset };

// What a closed "Filter Column" dialog does to its column.
struct ColumnFilterChange {
    enum class Action {
        None,   // the column stays as it was
        Filter, // title bold and blue; pickList becomes the accepted values
        Clear,  // title back to normal and the data set's filtering switched off
        Sort,   // the grid is sorted by the column
    };
    Action action = Action::None;
    QStringList pickList;

    // The dialog's result: whether the column's filter state changed.
    bool changed() const { return action == Action::Filter || action == Action::Clear; }
};

// "Okay" filters when at least one and fewer than all listed values are ticked (the accepted
// values in list order); with all or none ticked it changes nothing, like "Cancel".
ColumnFilterChange ColumnFilterOutcome(FilterDialogButton button, const QStringList& listed,
                                       const QStringList& ticked);

// The comments grid's timestamp column toggles its direction once it is the sort column.
bool SortTogglesDirection(bool commentsGrid, const QString& field, bool titleIsSortColour);

// The sort-key list after sorting by `field`, from the current list ("A;B DESC;C"; "," is read as
// ";" too). The field moves to the front, ascending, and the other keys keep their order; when it
// already leads, the list stays. With togglesDirection the list becomes field + " DESC" when no
// key is descending, else the field alone.
QString NextSortKeys(const QString& current, const QString& field, bool togglesDirection = false);

inline constexpr int kCatalogFirstColumnWidth = 90;
inline constexpr int kMeasuresFirstColumnWidth = 260;

// After loading, a column still at the default width 64 or wider than 640 gets 120.
int LoadedColumnWidth(int width);
// The loaded widths of a grid's columns, the first column getting the grid's own width.
std::vector<int> LoadedColumnWidths(const std::vector<int>& widths, int firstColumnWidth);
// The width that makes a column fill the grid's client width beside the other visible columns
// (one pixel of grid line per column and 11 of frame), but at least `minimum`; plus one.
int StretchedColumnWidth(int clientWidth, const std::vector<int>& otherVisibleWidths, int minimum);
// After the column chooser, a column wider than 400 is set to 128.
int ChosenColumnWidth(int width);

} // namespace vanto
