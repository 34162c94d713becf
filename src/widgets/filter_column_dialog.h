#pragma once

#include "widgets/select_check_list_dialog.h"

namespace vanto {

// The "Filter Column" dialog of a title click: a column's values to tick, "Sort" and "Reset".
class FilterColumnDialog : public SelectCheckListDialog {
    Q_OBJECT
public:
    explicit FilterColumnDialog(QWidget* parent = nullptr);
};

} // namespace vanto
