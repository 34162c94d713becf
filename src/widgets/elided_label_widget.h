#pragma once

#include <QLabel>

namespace vanto {

// A one-line label that fits the width its layout gives it: a text too long for it ends in "..."
// and shows in full as the tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // Sets the text and the tooltip that goes with it.
    void setText(const QString& text);
    QSize minimumSizeHint() const override;
    // The text as it is painted now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateToolTip();
};

} // namespace vanto
