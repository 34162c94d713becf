#pragma once

#include "tech/technology_table.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QTableWidget;
class QToolButton;

namespace vanto {

// What the window shows of the current technology.
struct TechSheet {
    QString techId;
    QString groupDesc;
    QString typeDesc;
    QString description;
    std::vector<TechSheetRow> rows;
};

inline constexpr int kTechTableColumns = 4;
inline constexpr std::array<int, kTechTableColumns> kTechTableWidths{12, 140, 100, 160};
inline constexpr int kTechTableMinimumWidth = 360;

// The technology table window (TfrmTechTable): the current technology of the technologies page
// transposed, one row per parameter with its display name, value and a description of the value.
// Non-modal; closing hides it.
class TechTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit TechTableWindow(QWidget* parent = nullptr);

    void showSheet(const TechSheet& sheet);
    // The widths recorded while drawing start again from nothing.
    void clearWidthRecord();
    const std::array<int, kTechTableColumns>& widthRecord() const { return m_widths; }
    // Drawing a cell raises its column's recorded width to the text's width + 4.
    void recordWidth(int column, int textWidth);
    // sgTechTableDblClick: every column to its recorded width.
    void fitColumns();
    // btnTTKeepOnTopClick.
    void toggleKeepOnTop();
    bool keptOnTop() const;

    QTableWidget* table() const { return m_table; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showKeepOnTopState();
    void centreOnScreen();
    void widenToTexts();

    QLabel* m_techId = nullptr;
    QLabel* m_group = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_description = nullptr;
    QToolButton* m_keepOnTop = nullptr;
    QTableWidget* m_table = nullptr;
    std::array<int, kTechTableColumns> m_widths = kTechTableWidths;
    bool m_placed = false;
};

} // namespace vanto
