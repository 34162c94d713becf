/*
 * Polls the application's visible windows on a timer and keeps a line-based text description of
 * them in a file named by the environment. A tick runs mapText, which walks the top-level windows,
 * their menu actions and their named children; writeWidget adds tab, row and column lines for the
 * classes that have them. In the widget, action and window lines a tab character separates the
 * positional fields from free text, and rectangles are given in screen coordinates. The text of
 * the last committed file is kept between ticks, so an unchanged screen causes no write.
 */
#include "widgets/widget_map_qt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace vanto {

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect globalRect(const QWidget* w, const QRect& local) {
    return {w->mapToGlobal(local.topLeft()), local.size()};
}

// A line break or tab inside a caption would split a record or shift its fields, so both become
// spaces: "a<TAB>b" is written as "a b".
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// The first class that matches decides; a widget of another class gets an empty text, and its line
// then ends right after the tab.
QString widgetText(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* bar = qobject_cast<const QStatusBar*>(w))
        return bar->currentMessage();
    return {};
}

// The columns in view of a grid: "column GRID x width<TAB>title", x on the screen.
void writeColumns(QTextStream& out, const QTableView* table) {
    const QHeaderView* header = table->horizontalHeader();
    const int width = table->viewport()->width();
    for (int c = 0; c < header->count(); ++c) {
        // The position counts from the left edge of the viewport and turns negative once the grid
        // is scrolled. In a viewport 300 wide, a section at -80 with width 100 still shows 20
        // pixels and is listed; with width 80 it ends at 0 and is skipped, as is one starting at
        // 300.
        const int x = header->sectionViewportPosition(c);
        if (header->isSectionHidden(c) || x + header->sectionSize(c) <= 0 || x >= width)
            continue;
        const QPoint at = table->viewport()->mapToGlobal(QPoint(x, 0));
        out << "column " << table->objectName() << ' ' << at.x() << ' ' << header->sectionSize(c) << '\t'
            << oneLine(table->model()->headerData(c, Qt::Horizontal).toString()) << '\n';
    }
}

// One line per shown named widget: "widget NAME CLASS x y w h<TAB>text", with extra lines for
// tab captions and grid rows.
void writeWidget(QTextStream& out, const QWidget* w) {
    const QRect r = globalRect(w, w->rect());
    out << "widget " << w->objectName() << ' ' << w->metaObject()->className() << ' ' << rectText(r) << '\t'
        << oneLine(widgetText(w)) << '\n';
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        // A tab widget without pages has no current widget; the line is still written, with an
        // empty page name.
        const QWidget* page = tabs->currentWidget();
        out << "current " << w->objectName() << ' ' << (page ? page->objectName() : QString()) << '\n';
        const QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                out << "tab " << w->objectName() << ' ' << rectText(globalRect(bar, bar->tabRect(i))) << ' '
                    << tabs->widget(i)->objectName() << '\t' << oneLine(bar->tabText(i)) << '\n';
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
        // An empty model has no valid first index. The rectangle is then empty and globalRect
        // turns it into the viewport's corner with size 0 0, while the row count reads 0.
        const QModelIndex first = view->model()->index(0, 0);
        const QRect row = first.isValid() ? view->visualRect(first) : QRect();
        out << "rows " << w->objectName() << ' ' << view->model()->rowCount() << ' '
            << rectText(globalRect(view->viewport(), row)) << '\n';
    }
    if (const auto* table = qobject_cast<const QTableView*>(w); table && table->model())
        writeColumns(out, table);
}

// Named widgets, without Qt's own parts but with the text of a message box.
bool isListed(const QString& name) {
    return !name.isEmpty() &&
           (!name.startsWith(QLatin1String("qt_")) || name == QLatin1String("qt_msgbox_label"));
}

QString mapText() {
    QString text;
    QTextStream out(&text);
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // internalWinId gives 0 for a window without a native handle, whereas winId would create
        // one and so change the program being watched.
        out << "window " << top->objectName() << ' ' << top->metaObject()->className() << ' '
            << rectText(top->frameGeometry()) << ' ' << (top->isActiveWindow() ? "active" : "inactive") << ' '
            << top->internalWinId() << '\t' << oneLine(top->windowTitle()) << '\n';
        for (const QMenuBar* bar : top->findChildren<QMenuBar*>())
            for (QAction* action : bar->actions())
                out << "action " << rectText(globalRect(bar, bar->actionGeometry(action))) << ' '
                    << (action->isEnabled() ? "enabled" : "disabled") << '\t' << oneLine(action->text())
                    << '\n';
        // An open popup menu is a top-level widget itself, so its entries are listed under its own
        // window line.
        if (const auto* menu = qobject_cast<const QMenu*>(top))
            for (QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator())
                    out << "action " << rectText(globalRect(menu, menu->actionGeometry(action))) << ' '
                        << (action->isEnabled() ? "enabled" : "disabled") << '\t' << oneLine(action->text())
                        << '\n';
        // isVisible also requires visible ancestors, which leaves out the widgets on tab pages
        // that are not in front.
        for (const QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && isListed(w->objectName()))
                writeWidget(out, w);
    }
    return text;
}

} // namespace

void StartWidgetMap(QObject* parent) {
    const QString path = qEnvironmentVariable("VANTO_WIDGET_MAP");
    if (path.isEmpty())
        return;
    auto* timer = new QTimer(parent);
    // The lambda's own captures are const, so the remembered text sits behind a shared pointer
    // that lives as long as the connection.
    auto last = std::make_shared<QString>();
    QObject::connect(timer, &QTimer::timeout, timer, [path, last] {
        const QString text = mapText();
        // The remembered text starts empty, so no file appears until there is a first window to
        // describe.
        if (text == *last)
            return;
        // QSaveFile replaces the target on commit, so a reader does not meet a half-written map.
        // The text is remembered after a successful commit only; after a failure the next tick
        // tries again.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(text.toUtf8());
        if (file.commit())
            *last = text;
    });
    timer->start(150);
}

} // namespace vanto
