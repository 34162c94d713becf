#pragma once

#include "grid/column_rules.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace vanto {

// The borderless check-list window behind "Filter Column" and "Select Columns": a top strip (the
// "Sort" button or a heading), a strip with "Select All" and "Reset", the check list, and the
// buttons "Okay" and "Cancel". button() tells which one closed it.
class SelectCheckListDialog : public QDialog {
    Q_OBJECT
public:
    enum class Top { SortButton, Heading };

    SelectCheckListDialog(Top top, const QString& heading, QWidget* parent = nullptr);

    // The values and which are ticked; without a list only the strips are shown.
    void setValues(const QStringList& values, const std::vector<bool>& ticked, bool showsList = true);
    std::vector<bool> ticks() const;
    QStringList tickedValues() const;
    void setTicked(const QString& value, bool ticked);
    FilterDialogButton button() const { return m_button; }

    // For the placement rules: one list row, and everything but the list.
    int itemHeight() const;
    int stripsHeight() const;

protected:
    QPushButton* resetButton() const { return m_reset; }

private:
    void close(FilterDialogButton button);
    void selectAll();

    QWidget* m_topStrip = nullptr;
    QWidget* m_selectStrip = nullptr;
    QWidget* m_buttonStrip = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QPushButton* m_reset = nullptr;
    QListWidget* m_list = nullptr;
    FilterDialogButton m_button = FilterDialogButton::Cancel;
};

} // namespace vanto
