#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vanto {

// A font as a grid column keeps it; colours are 0xAARRGGBB, 0 meaning the grid's default.
struct FontLayout {
    QString family;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    unsigned color = 0;
    bool operator==(const FontLayout&) const = default;
};

// One grid column as a layout file keeps it, in display order.
struct ColumnLayout {
    QString field;
    QString title;
    int titleAlignment = 0; // Qt::Alignment bits
    FontLayout titleFont;
    int width = 64;
    bool visible = true;
    int alignment = 0; // Qt::Alignment bits
    unsigned color = 0;
    FontLayout font;
    bool operator==(const ColumnLayout&) const = default;
};

using GridLayout = std::vector<ColumnLayout>;

// Layout files: one per grid, named after the grid, in the layout folder of the database in use.
QString layoutFilePath(const QString& layoutFolder, const QString& gridName);
bool saveLayoutFile(const QString& path, const GridLayout& columns);
// Nothing when the file is missing or not a layout file.
std::optional<GridLayout> loadLayoutFile(const QString& path);

// Before a layout is saved: titles of every column but the first back to the normal colour and
// plain style; the cost grid also shows its applicability and classification columns again.
void prepareLayoutForSaving(const QString& gridName, GridLayout& columns);

// A grid that keeps a saved layout, as the grid code offers it to the shell.
struct LayoutGrid {
    QString name;
    std::function<GridLayout()> columns;
    std::function<void(const GridLayout&)> restore;
    // The grid's column commands are enabled: its layout is to be saved at closing.
    std::function<bool()> resetEnabled;
    // Clears the pick lists of every column but the first before saving.
    std::function<void()> clearPickLists;
};

// The five grids with saved layouts: loads them after the start-up dialog, saves them at closing,
// and deletes one when its column display is reset.
class GridLayouts {
public:
    void registerGrid(LayoutGrid grid);
    bool isRegistered(const QString& name) const;

    // Loads, in the order dbG_EnImp, dbG_MeasList, dbg_Implement, dbg_Costs, dbg_Comment, each existing file.
    QStringList loadAll(const QString& layoutFolder) const;
    // Saves the grids whose reset command is enabled, in the order impacts, measure list, costs,
    // catalog, comments; creates the folder first. Returns the names saved.
    QStringList saveAll(const QString& layoutFolder) const;
    // Deletes the grid's layout file; a missing file is ignored.
    static void resetLayout(const QString& layoutFolder, const QString& gridName);

    static const QStringList& loadOrder();
    static const QStringList& saveOrder();

private:
    const LayoutGrid* find(const QString& name) const;

    std::vector<LayoutGrid> m_grids;
};

} // namespace vanto
