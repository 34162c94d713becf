/*
 * Shows one technology sheet in a tool window: heading labels, a read-only table of parameters and
 * a description below. Column widths come from two sources. showSheet fills the table and at once
 * widens the parameter and value columns to their texts, while the delegate reports the width of
 * each text it draws to a record that a double click on the cells applies to the columns. The
 * window's stay-on-top flag is itself the toggle's state, and the button's icon is chosen from it.
 */
#include "tech/tech_table_window.h"

#include "model/prompter.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

const QStringList kTitles{QString(), QStringLiteral("Parameter"), QStringLiteral("Parameter Value"),
                          QStringLiteral("Parameter Description")};
constexpr int kTextPadding = 4;

// Records the width of every text it draws in the window's width record.
class WidthRecordingDelegate : public QStyledItemDelegate {
public:
    explicit WidthRecordingDelegate(TechTableWindow& window)
        : QStyledItemDelegate(&window), m_window(window) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // Cells are recorded as they are painted, so rows that were never scrolled into view do
        // not count towards the fitted widths.
        m_window.recordWidth(index.column(), option.fontMetrics.horizontalAdvance(text));
    }

private:
    TechTableWindow& m_window;
};

QLabel* headerLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TechTableWindow::TechTableWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TfrmTechTable"));
    setMinimumWidth(kTechTableMinimumWidth);
    m_techId = headerLabel("lblTTTechID", this);
    m_group = headerLabel("lblTTTechGroup", this);
    m_type = headerLabel("lblTTTechType", this);
    m_keepOnTop = new QToolButton(this);
    m_keepOnTop->setObjectName(QStringLiteral("btnTTKeepOnTop"));
    m_keepOnTop->setToolTip(QStringLiteral("Click to Toggle Table on Top"));
    m_keepOnTop->setAutoRaise(true);
    connect(m_keepOnTop, &QToolButton::clicked, this, &TechTableWindow::toggleKeepOnTop);

    m_table = new QTableWidget(0, kTechTableColumns, this);
    m_table->setObjectName(QStringLiteral("sgTechTable"));
    m_table->setHorizontalHeaderLabels(kTitles);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionsMovable(true);
    // The description takes the room the window has; the other columns widen to their texts.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setItemDelegate(new WidthRecordingDelegate(*this));
    for (int c = 0; c < kTechTableColumns; ++c)
        m_table->setColumnWidth(c, kTechTableWidths[static_cast<std::size_t>(c)]);
    // Mouse events over the cells go to the table's viewport, so the filter for the double click
    // has to sit there rather than on the table.
    m_table->viewport()->installEventFilter(this);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [] { prompter().message(QStringLiteral("column moved")); });

    m_description = headerLabel("lblTechDesc", this);
    m_description->setWordWrap(true);

    auto* header = new QGridLayout;
    header->addWidget(m_techId, 0, 0);
    header->addWidget(m_keepOnTop, 0, 1, Qt::AlignRight);
    header->addWidget(m_group, 1, 0, 1, 2);
    header->addWidget(m_type, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_description);
    resize(kTechTableMinimumWidth + 260, 480);
    showKeepOnTopState();
}

void TechTableWindow::showSheet(const TechSheet& sheet) {
    m_techId->setText(QStringLiteral("Technology ID:  ") + sheet.techId);
    m_group->setText(QStringLiteral("Technology Group:  ") + sheet.groupDesc);
    m_type->setText(QStringLiteral("Technology Type:  ") + sheet.typeDesc);
    m_description->setText(sheet.description);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(sheet.rows.size()));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const TechSheetRow& row = sheet.rows[static_cast<std::size_t>(r)];
        const QString cells[] = {QString(), row.parameter, row.value, row.description};
        for (int c = 0; c < kTechTableColumns; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The title row is drawn too.
    const QFontMetrics titles(m_table->horizontalHeader()->font());
    // The header is painted by its own view, not by the delegate, so the titles are recorded here.
    // Earlier records are kept: unless clearWidthRecord ran, widths from a previous sheet still
    // count.
    for (int c = 0; c < kTechTableColumns; ++c)
        recordWidth(c, titles.horizontalAdvance(kTitles[c]));
    widenToTexts();
}

void TechTableWindow::clearWidthRecord() {
    m_widths.fill(0);
}

void TechTableWindow::recordWidth(int column, int textWidth) {
    if (column < 0 || column >= kTechTableColumns)
        return;
    int& width = m_widths[static_cast<std::size_t>(column)];
    // A record only grows until it is cleared: a text 96 wide stores 100, and a later one of 50
    // leaves it at 100.
    width = std::max(width, textWidth + kTextPadding);
}

// The parameter and value columns are never narrower than their widest text (and title).
void TechTableWindow::widenToTexts() {
    const QFontMetrics cells(m_table->font());
    const QFontMetrics titles(m_table->horizontalHeader()->font());
    const int padding = 2 * m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 3 * kTextPadding;
    // Skips the first column, which has no text, and the description, which is left to the
    // header's stretching. All rows are measured, drawn or not, unlike in the delegate.
    for (int c = 1; c < kTechTableColumns - 1; ++c) {
        int width = titles.horizontalAdvance(kTitles[c]);
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (const QTableWidgetItem* item = m_table->item(r, c))
                width = std::max(width, cells.horizontalAdvance(item->text()));
        // The current width is a lower limit. With a focus margin of 3 the padding is 2 * 3 + 3 *
        // 4 = 18, so a text of 120 leaves a column of 150 alone, while one of 140 widens it to
        // 158.
        m_table->setColumnWidth(c, std::max(m_table->columnWidth(c), width + padding));
    }
}

// Sets the recorded widths outright, so unlike widenToTexts it can also make a column narrower.
void TechTableWindow::fitColumns() {
    for (int c = 0; c < kTechTableColumns; ++c)
        m_table->setColumnWidth(c, m_widths[static_cast<std::size_t>(c)]);
}

void TechTableWindow::toggleKeepOnTop() {
    // Changing a window flag hides a visible window in Qt, so the earlier state is noted and the
    // window shown again; a hidden one stays hidden.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, !keptOnTop());
    if (wasVisible)
        show();
    showKeepOnTopState();
}

bool TechTableWindow::keptOnTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TechTableWindow::showKeepOnTopState() {
    m_keepOnTop->setIcon(style()->standardIcon(keptOnTop() ? QStyle::SP_TitleBarUnshadeButton
                                                           : QStyle::SP_TitleBarShadeButton));
}

void TechTableWindow::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // The whole frame is centred, since move places the frame's corner; the available geometry
        // leaves out areas such as a task bar.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TechTableWindow::showEvent(QShowEvent* event) {
    // Centred on the first showing only, so a window the user has moved keeps its place when it is
    // hidden and shown again, as toggleKeepOnTop does.
    if (!m_placed) {
        m_placed = true;
        centreOnScreen();
    }
    showKeepOnTopState();
    QWidget::showEvent(event);
}

bool TechTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        fitColumns();
        // Consumes the double click so that the table does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vanto
