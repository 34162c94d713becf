#pragma once

#include "model/catalog_row.h"
#include "session/page_services.h"

#include <QLineEdit>
#include <QString>

class QGridLayout;
class QLabel;

namespace vanto {

inline constexpr int kDetailFieldWidth = 110;
inline constexpr int kWideDetailFieldWidth = 240;
inline constexpr int kDetailRowSpacing = 2;

// A read-only field of a detail panel; a double-click on it looks its value up.
class DetailEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DetailEdit(QWidget* parent = nullptr);

    // Text from the start, hint (none when empty) and enabled state.
    void showField(const DetailField& field);
    void showText(const QString& text);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A captioned field in a panel's grid layout: the caption in `column`, the field beside it. The
// layout gets the tight rows of a detail panel.
DetailEdit* AddDetail(QGridLayout* layout, int row, int column, const QString& caption,
                      const QString& objectName, QLabel** captionLabel = nullptr);

// The caption label of a field added by AddDetail; nullptr when it has none.
QLabel* CaptionOf(const QWidget* edit);

// A detail or filter panel, drawn in the dark background of the colour scheme.
QWidget* DetailPanel(const QString& objectName, QWidget* parent);

// The services with the window's busy message and message box where the caller left them unset.
BrowseServices WithWindowHooks(BrowseServices services);

} // namespace vanto
