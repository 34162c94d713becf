// The folders of src/ and the includes between them, against the table of the top-level build.

#include "layer_table.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using LayerTable = QMap<QString, QSet<QString>>;

// Each line reads "folder: allowed allowed", with the names parted by spaces. A folder with
// nothing after the colon still gets an entry with an empty set, which keeps "may include nothing"
// apart from "not in the table". A folder listed twice keeps its last line.
LayerTable ParseLayerTable(const QString& text) {
    LayerTable table;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString folder = line.section(QLatin1Char(':'), 0, 0).trimmed();
        const QStringList allowed =
            line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        table[folder] = QSet<QString>(allowed.begin(), allowed.end());
    }
    return table;
}

struct Include {
    QString file; // relative to src/
    int line = 0;
    QString target; // as written: "folder/name.h"
};

std::vector<Include> ProjectIncludes(const QString& sourceRoot) {
    // Only quoted includes match, so library headers in angle brackets are left out. The backslash
    // before the last quote stops the raw string from ending there; to the expression it is a
    // plain quote.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s+"([^"]+)\")"));
    std::vector<Include> includes;
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        const QString relative = QDir(sourceRoot).relativeFilePath(path);
        for (int number = 1; !in.atEnd(); ++number) {
            const QRegularExpressionMatch match = includeLine.match(in.readLine());
            if (match.hasMatch())
                includes.push_back({relative, number, match.captured(1)});
        }
    }
    return includes;
}

// A path without a slash comes back whole, so an include written without its folder counts as a
// folder of that name and fails unless the table allows it.
QString FolderOf(const QString& path) {
    return path.section(QLatin1Char('/'), 0, 0);
}

// Looks at the file name alone, so widget code is recognised in whichever folder it lies.
bool IsWidgetFile(const QString& path) {
    static const QRegularExpression pattern(QString::fromLatin1(kWidgetFilePattern));
    return pattern.match(QFileInfo(path).fileName()).hasMatch() ||
           QFileInfo(path).fileName() == QLatin1String("main.cpp");
}

// Every edge the table does not allow, one line each, for the failure message.
QStringList ForbiddenEdges(const LayerTable& table, const std::vector<Include>& includes) {
    QStringList faults;
    for (const Include& include : includes) {
        const QString from = FolderOf(include.file);
        const QString to = FolderOf(include.target);
        const QString where =
            QStringLiteral("%1:%2 includes %3").arg(include.file).arg(include.line).arg(include.target);
        // The first reason that applies wins, so an include gives at most one fault. The widget
        // rule comes last and also covers includes within one folder or between allowed folders,
        // which the first two tests let through.
        if (!table.contains(from))
            faults << where + QStringLiteral(" (folder %1 is not in the table)").arg(from);
        else if (from != to && !table[from].contains(to))
            faults << where + QStringLiteral(" (%1 may not include %2)").arg(from, to);
        else if (!IsWidgetFile(include.file) && IsWidgetFile(include.target))
            faults << where + QStringLiteral(" (logic includes widget code)");
    }
    return faults;
}

// A file and its header are one component ("app/main_window"); a component depends on another of
// its folder when either of its files includes the other's header. Returns one circle of
// components inside the folder, empty when there is none.
QStringList IncludeCircle(const QString& folder, const std::vector<Include>& includes) {
    // Cuts at the first dot, so app/main_window.cpp and app/main_window.h become the same node.
    const auto component = [](const QString& path) { return path.section(QLatin1Char('.'), 0, 0); };
    QMap<QString, QSet<QString>> edges;
    for (const Include& include : includes) {
        const QString from = component(include.file);
        const QString to = component(include.target);
        // Leaving out equal names keeps a source file that includes its own header from counting
        // as a circle.
        if (FolderOf(include.file) == folder && FolderOf(include.target) == folder && from != to)
            edges[from].insert(to);
    }
    QMap<QString, int> state; // 1 on the current path, 2 done
    QStringList path;
    // Depth-first search that returns true once a circle is found and then leaves it in path. It
    // is a std::function because the lambda has to call itself. A node not yet in state reads as
    // 0, which means unvisited.
    std::function<bool(const QString&)> visit = [&](const QString& node) {
        state[node] = 1;
        path << node;
        QStringList next(edges.value(node).begin(), edges.value(node).end());
        // A QSet has no fixed order; sorting makes the reported circle the same on each run.
        next.sort();
        for (const QString& to : next) {
            if (state.value(to) == 1) {
                // The node is already on the path, so the part leading up to it is cut off and the
                // node is added again to close the circle: a, b, c meeting b becomes b, c, b.
                path = path.mid(path.indexOf(to)) << to;
                return true;
            }
            if (state.value(to) == 0 && visit(to))
                return true;
        }
        // No circle runs through this node, so it leaves the path and is marked done. Other routes
        // to it then skip it, and path is empty again when the outer loop starts its next node.
        path.removeLast();
        state[node] = 2;
        return false;
    };
    QStringList nodes = edges.keys();
    for (const QString& node : nodes)
        if (state.value(node) == 0 && visit(node))
            return path;
    return {};
}

// VANTO_SOURCE_DIR must expand to a string literal, since it is joined to "/src" at compile time.
const QString kSourceRoot = QStringLiteral(VANTO_SOURCE_DIR "/src");

} // namespace

TEST(Layers, EveryIncludeFollowsTheTable) {
    const std::vector<Include> includes = ProjectIncludes(kSourceRoot);
    // Without this a wrong source root would yield no includes, hence no faults, and the test
    // would pass on nothing.
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << kSourceRoot.toStdString();
    const QStringList faults = ForbiddenEdges(ParseLayerTable(QString::fromLatin1(kLayerTable)), includes);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(Layers, EveryFolderIsInTheTable) {
    const LayerTable table = ParseLayerTable(QString::fromLatin1(kLayerTable));
    // The include check sees a folder only through the includes in its files, so a folder without
    // project includes would go unnoticed there.
    const QStringList folders = QDir(kSourceRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders)
        EXPECT_TRUE(table.contains(folder)) << folder.toStdString();
}

TEST(Layers, TheCheckRejectsUpwardFeatureAndWidgetEdges) {
    // browse is allowed to include widgets here, so that the third include passes the folder rule
    // and only the widget rule can reject it.
    const LayerTable table =
        ParseLayerTable(QStringLiteral("db:\nmodel:db\nbrowse:db model widgets\nimpacts:db model\n"
                                       "widgets:db model\napp:db model browse impacts widgets"));
    const std::vector<Include> includes{
        {QStringLiteral("db/connection.cpp"), 3, QStringLiteral("model/prompter.h")}, // upward
        {QStringLiteral("impacts/energy.cpp"), 5,
         QStringLiteral("browse/measure_list.h")},                                      // feature to feature
        {QStringLiteral("browse/list.cpp"), 7, QStringLiteral("widgets/grid_model.h")}, // logic to widget
        {QStringLiteral("tools/x.cpp"), 1, QStringLiteral("db/connection.h")},          // unknown folder
        {QStringLiteral("app/main_window.cpp"), 9, QStringLiteral("browse/catalog_page.h")}, // allowed
        {QStringLiteral("browse/catalog_page.cpp"), 2,
         QStringLiteral("browse/catalog_list.h")}, // same folder
    };
    const QStringList faults = ForbiddenEdges(table, includes);
    // Faults come in the order of the includes, which the indexes below rely on. The assertion
    // stops the test before a shorter list is indexed.
    ASSERT_EQ(faults.size(), 4) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].contains(QLatin1String("db may not include model")));
    EXPECT_TRUE(faults[1].contains(QLatin1String("impacts may not include browse")));
    EXPECT_TRUE(faults[2].contains(QLatin1String("logic includes widget code")));
    EXPECT_TRUE(faults[3].contains(QLatin1String("folder tools is not in the table")));
}

// The operations are levelled: no file of theirs depends, through others of the folder, on itself.
TEST(Layers, NoIncludeCircleInsideTheOperations) {
    // The table does not restrict includes within a folder, so the order inside ops needs this
    // check of its own.
    const QStringList circle = IncludeCircle(QStringLiteral("ops"), ProjectIncludes(kSourceRoot));
    EXPECT_TRUE(circle.isEmpty()) << circle.join(QStringLiteral(" -> ")).toStdString();
}

TEST(Layers, TheCircleCheckFindsACircleThroughSourceFiles) {
    const std::vector<Include> includes{
        {QStringLiteral("app/main_window.cpp"), 3, QStringLiteral("app/page_hub_qt.h")},
        {QStringLiteral("app/page_hub_qt.cpp"), 4, QStringLiteral("app/cev_host_qt.h")},
        {QStringLiteral("app/cev_host_qt.cpp"), 5, QStringLiteral("app/main_window.h")},
        {QStringLiteral("app/main_window.h"), 2, QStringLiteral("app/main_menus_qt.h")},
        {QStringLiteral("ops/run.cpp"), 1, QStringLiteral("ops/run.h")}, // its own header
    };
    // The search starts at app/cev_host_qt, the first name in sorted order. From app/main_window
    // it tries app/main_menus_qt first, a dead end, and then closes the circle through
    // app/page_hub_qt.
    EXPECT_EQ(IncludeCircle(QStringLiteral("app"), includes),
              (QStringList{"app/cev_host_qt", "app/main_window", "app/page_hub_qt", "app/cev_host_qt"}));
    EXPECT_TRUE(IncludeCircle(QStringLiteral("ops"), includes).isEmpty());
    // Without the first include app/main_window no longer leads to app/page_hub_qt, and the circle
    // is open.
    EXPECT_TRUE(IncludeCircle(QStringLiteral("app"), {includes.begin() + 1, includes.end()}).isEmpty());
}

TEST(Layers, TheOperationsSitBetweenTheFeaturesAndBothFrontEnds) {
    const LayerTable table = ParseLayerTable(QString::fromLatin1(kLayerTable));
    // A missing entry would read as an empty set and let the checks for forbidden folders pass, so
    // the test stops here.
    ASSERT_TRUE(table.contains(QStringLiteral("ops")));
    EXPECT_TRUE(table[QStringLiteral("app")].contains(QStringLiteral("ops")));
    EXPECT_TRUE(table[QStringLiteral("cli")].contains(QStringLiteral("ops")));
    EXPECT_FALSE(table[QStringLiteral("ops")].contains(QStringLiteral("widgets")));
    for (const QString& folder : table.keys()) {
        // What the operations build on must not include them in turn, or the two folders would
        // depend on each other.
        if (table[QStringLiteral("ops")].contains(folder)) {
            EXPECT_FALSE(table[folder].contains(QStringLiteral("ops"))) << folder.toStdString();
        }
    }
    for (const QString& feature :
         {QStringLiteral("impacts"), QStringLiteral("costeff"), QStringLiteral("browse")}) {
        EXPECT_TRUE(table[QStringLiteral("ops")].contains(feature)) << feature.toStdString();
    }
}
