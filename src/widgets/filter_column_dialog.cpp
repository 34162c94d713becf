/*
 * Sets up the shared check-list dialog in its SortButton form, with a fixed object name and title.
 */
#include "widgets/filter_column_dialog.h"

namespace vanto {

FilterColumnDialog::FilterColumnDialog(QWidget* parent) : SelectCheckListDialog(Top::SortButton, {}, parent) {
    setObjectName(QStringLiteral("FilterColumnDialog"));
    setWindowTitle(QStringLiteral("Filter Column"));
}

} // namespace vanto
