#include "widgets/select_columns_dialog.h"

#include <QPushButton>

namespace vanto {

// Choosing columns has nothing to reset, so the strip keeps only "Select All".
SelectColumnsDialog::SelectColumnsDialog(QWidget* parent)
    : SelectCheckListDialog(Top::Heading, QStringLiteral("Show Selected Columns"), parent) {
    setObjectName(QStringLiteral("SelectColumnsDialog"));
    setWindowTitle(QStringLiteral("Select Columns"));
    resetButton()->hide();
}

} // namespace vanto
