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
        : QStyledItemDelegate(&window), window_(window) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        window_.recordWidth(index.column(), option.fontMetrics.horizontalAdvance(text));
    }

private:
    TechTableWindow& window_;
};

QLabel* headerLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TechTableWindow::TechTableWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TfrmTechTable"));
    setMinimumWidth(kTechTableMinimumWidth);
    techId_ = headerLabel("lblTTTechID", this);
    group_ = headerLabel("lblTTTechGroup", this);
    type_ = headerLabel("lblTTTechType", this);
    keepOnTop_ = new QToolButton(this);
    keepOnTop_->setObjectName(QStringLiteral("btnTTKeepOnTop"));
    keepOnTop_->setToolTip(QStringLiteral("Click to Toggle Table on Top"));
    keepOnTop_->setAutoRaise(true);
    connect(keepOnTop_, &QToolButton::clicked, this, &TechTableWindow::toggleKeepOnTop);

    table_ = new QTableWidget(0, kTechTableColumns, this);
    table_->setObjectName(QStringLiteral("sgTechTable"));
    table_->setHorizontalHeaderLabels(kTitles);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionsMovable(true);
    table_->setItemDelegate(new WidthRecordingDelegate(*this));
    for (int c = 0; c < kTechTableColumns; ++c)
        table_->setColumnWidth(c, kTechTableWidths[static_cast<std::size_t>(c)]);
    table_->viewport()->installEventFilter(this);
    connect(table_->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [] { prompter().message(QStringLiteral("column moved")); });

    description_ = headerLabel("lblTechDesc", this);
    description_->setWordWrap(true);

    auto* header = new QGridLayout;
    header->addWidget(techId_, 0, 0);
    header->addWidget(keepOnTop_, 0, 1, Qt::AlignRight);
    header->addWidget(group_, 1, 0, 1, 2);
    header->addWidget(type_, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(table_, 1);
    layout->addWidget(description_);
    resize(kTechTableMinimumWidth + 60, 420);
    showKeepOnTopState();
}

void TechTableWindow::showSheet(const TechSheet& sheet) {
    techId_->setText(QStringLiteral("Technology ID:  ") + sheet.techId);
    group_->setText(QStringLiteral("Technology Group:  ") + sheet.groupDesc);
    type_->setText(QStringLiteral("Technology Type:  ") + sheet.typeDesc);
    description_->setText(sheet.description);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(sheet.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const TechSheetRow& row = sheet.rows[static_cast<std::size_t>(r)];
        const QString cells[] = {QString(), row.parameter, row.value, row.description};
        for (int c = 0; c < kTechTableColumns; ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The title row is drawn too.
    const QFontMetrics titles(table_->horizontalHeader()->font());
    for (int c = 0; c < kTechTableColumns; ++c)
        recordWidth(c, titles.horizontalAdvance(kTitles[c]));
}

void TechTableWindow::clearWidthRecord() {
    widths_.fill(0);
}

void TechTableWindow::recordWidth(int column, int textWidth) {
    if (column < 0 || column >= kTechTableColumns)
        return;
    int& width = widths_[static_cast<std::size_t>(column)];
    width = std::max(width, textWidth + kTextPadding);
}

void TechTableWindow::fitColumns() {
    for (int c = 0; c < kTechTableColumns; ++c)
        table_->setColumnWidth(c, widths_[static_cast<std::size_t>(c)]);
}

void TechTableWindow::toggleKeepOnTop() {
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
    keepOnTop_->setIcon(style()->standardIcon(keptOnTop() ? QStyle::SP_TitleBarUnshadeButton
                                                          : QStyle::SP_TitleBarShadeButton));
}

void TechTableWindow::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TechTableWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        centreOnScreen();
    }
    showKeepOnTopState();
    QWidget::showEvent(event);
}

bool TechTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        fitColumns();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vanto
