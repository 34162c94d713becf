#pragma once

#include "widgets/select_check_list_dialog.h"

namespace vanto {

// The column chooser: every column's title, ticked when shown, under "Show Selected Columns".
class SelectColumnsDialog : public SelectCheckListDialog {
    Q_OBJECT
public:
    explicit SelectColumnsDialog(QWidget* parent = nullptr);
};

} // namespace vanto
