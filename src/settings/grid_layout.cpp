/*
 * Keeps the column layouts of the registered grids as JSON files, one per grid. Grids hand in
 * callbacks through registerGrid; loadAll reads the files and passes the columns to restore, and
 * saveAll asks a grid for its columns, normalises them and writes them. A format tag and a version
 * number in the file decide whether it is accepted on reading. The grid's name links registration,
 * order lists and file name, so it must be the same in all three.
 */
#include "settings/grid_layout.h"

#include "settings/save_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vanto {

namespace {

const QString formatTag = QStringLiteral("vanto-grid-layout");
// Must match exactly on loading: raising it makes loadLayoutFile turn down the files written
// before.
constexpr int formatVersion = 1;

QJsonObject toJson(const FontLayout& f) {
    // The colour is widened to 64 bits because a value such as 0xFFFF0000 (4294901760) does not
    // fit a signed int; reading uses toInteger() for the same reason.
    return {{"family", f.family}, {"pointSize", f.pointSize}, {"bold", f.bold},
            {"italic", f.italic}, {"underline", f.underline}, {"color", static_cast<qint64>(f.color)}};
}

FontLayout fontFromJson(const QJsonObject& o) {
    // The values are positional and must follow the order of the members in FontLayout.
    return {o["family"].toString(), o["pointSize"].toInt(),  o["bold"].toBool(),
            o["italic"].toBool(),   o["underline"].toBool(), static_cast<unsigned>(o["color"].toInteger())};
}

QJsonObject toJson(const ColumnLayout& c) {
    return {{"field", c.field},
            {"title", c.title},
            {"titleAlignment", c.titleAlignment},
            {"titleFont", toJson(c.titleFont)},
            {"width", c.width},
            {"visible", c.visible},
            {"alignment", c.alignment},
            {"color", static_cast<qint64>(c.color)},
            {"font", toJson(c.font)}};
}

// A missing key gives zero, false or an empty string, not the defaults of ColumnLayout: without
// "visible" the column is hidden, and without "width" it is 0 rather than 64.
ColumnLayout columnFromJson(const QJsonObject& o) {
    ColumnLayout c;
    c.field = o["field"].toString();
    c.title = o["title"].toString();
    c.titleAlignment = o["titleAlignment"].toInt();
    c.titleFont = fontFromJson(o["titleFont"].toObject());
    c.width = o["width"].toInt();
    c.visible = o["visible"].toBool();
    c.alignment = o["alignment"].toInt();
    c.color = static_cast<unsigned>(o["color"].toInteger());
    c.font = fontFromJson(o["font"].toObject());
    return c;
}

const QStringList costColumnsShownOnSave{"UseCategory", "UseSubCategory", "TechGroup", "TechType",
                                         "BldgType",    "BldgVint",       "BldgLoc",   "CostQualifier"};

} // namespace

QString layoutFilePath(const QString& layoutFolder, const QString& gridName) {
    return QDir(layoutFolder).filePath(gridName + ".dat");
}

bool saveLayoutFile(const QString& path, const GridLayout& columns) {
    QJsonArray list;
    for (const ColumnLayout& c : columns)
        list.append(toJson(c));
    const QJsonObject root{{"format", formatTag}, {"version", formatVersion}, {"columns", list}};
    QSaveFile file(path);
    if (!openForSaving(file))
        return false;
    // The commit is reached only after a complete write, so a partly written layout is not
    // committed.
    return writeFully(file, QJsonDocument(root).toJson(QJsonDocument::Indented)) && commitFully(file);
}

std::optional<GridLayout> loadLayoutFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that is not valid JSON ends up as an empty object, whose missing format tag fails the
    // test below, so it needs no check of its own. A valid file without columns still returns a
    // layout, an empty one.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root["format"].toString() != formatTag || root["version"].toInt() != formatVersion)
        return std::nullopt;
    GridLayout columns;
    for (const QJsonValue& v : root["columns"].toArray())
        columns.push_back(columnFromJson(v.toObject()));
    return columns;
}

void prepareLayoutForSaving(const QString& gridName, GridLayout& columns) {
    // Starts at 1 because the first column keeps its title style; an empty or one-column layout
    // passes untouched.
    for (std::size_t i = 1; i < columns.size(); ++i) {
        columns[i].titleFont.color = 0;
        columns[i].titleFont.bold = false;
        columns[i].titleFont.italic = false;
        columns[i].titleFont.underline = false;
    }
    if (gridName != QLatin1String("dbg_Costs"))
        return;
    for (ColumnLayout& c : columns) {
        if (costColumnsShownOnSave.contains(c.field))
            c.visible = true;
    }
}

const QStringList& GridLayouts::loadOrder() {
    static const QStringList order{"dbG_EnImp", "dbG_MeasList", "dbg_Implement", "dbg_Costs", "dbg_Comment"};
    return order;
}

const QStringList& GridLayouts::saveOrder() {
    static const QStringList order{"dbG_EnImp", "dbG_MeasList", "dbg_Costs", "dbg_Implement", "dbg_Comment"};
    return order;
}

// Registering a name again replaces the earlier entry, so a grid built anew does not leave its old
// callbacks behind.
void GridLayouts::registerGrid(LayoutGrid grid) {
    std::erase_if(m_grids, [&](const LayoutGrid& g) { return g.name == grid.name; });
    m_grids.push_back(std::move(grid));
}

bool GridLayouts::isRegistered(const QString& name) const {
    return find(name) != nullptr;
}

// The pointer leads into m_grids and is valid only until the next registerGrid, so the callbacks
// run by loadAll and saveAll must not register grids.
const LayoutGrid* GridLayouts::find(const QString& name) const {
    for (const LayoutGrid& g : m_grids) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

QStringList GridLayouts::loadAll(const QString& layoutFolder) const {
    QStringList loaded;
    for (const QString& name : loadOrder()) {
        const LayoutGrid* grid = find(name);
        if (grid == nullptr || !grid->restore)
            continue;
        // A missing or rejected file leaves the grid as it is and its name out of the result.
        if (const auto columns = loadLayoutFile(layoutFilePath(layoutFolder, name))) {
            grid->restore(*columns);
            loaded << name;
        }
    }
    return loaded;
}

QStringList GridLayouts::saveAll(const QString& layoutFolder) const {
    QDir().mkpath(layoutFolder);
    QStringList saved;
    for (const QString& name : saveOrder()) {
        const LayoutGrid* grid = find(name);
        // A grid that is not registered, lacks one of these two callbacks or has its reset command
        // disabled is skipped, and its earlier file stays as it was.
        if (grid == nullptr || !grid->columns || !grid->resetEnabled || !grid->resetEnabled())
            continue;
        // Runs before columns() is called, so the layout is taken after the pick lists are
        // cleared.
        if (grid->clearPickLists)
            grid->clearPickLists();
        // A copy, so the changes made for saving reach the file but not the grid on screen.
        GridLayout columns = grid->columns();
        prepareLayoutForSaving(name, columns);
        if (saveLayoutFile(layoutFilePath(layoutFolder, name), columns))
            saved << name;
    }
    return saved;
}

void GridLayouts::resetLayout(const QString& layoutFolder, const QString& gridName) {
    QFile::remove(layoutFilePath(layoutFolder, gridName));
}

} // namespace vanto
