#pragma once

#include "grid/grid_columns.h"
#include "model/technology_pick.h"
#include "session/page_services.h"
#include "tech/support_tables.h"
#include "tech/technology_table.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vanto {

inline const QString kSearchDescriptionsLabel = QStringLiteral("Search for Descriptions with:");
inline const QString kSearchTechIdsLabel = QStringLiteral("Search for TechIDs with:");
// The search box's label toggles between the two.
QString ToggledSearchLabel(const QString& label);

QString TechnologyNotFoundMessage(const QString& techName);
QString TechnologyNotInTypeMessage(const QString& techName);
QString NoTechnologiesForMessage(const QString& groupDesc, const QString& typeDesc);

inline constexpr int kTechIdColumnWidth = 200;
inline constexpr int kTechSourceColumnWidth = 140;
inline constexpr int kParameterColumnWidth = 100;
inline constexpr int kTitlePadding = 4;
inline constexpr int kBoldTitleExtra = 20;
// The first column whose pick list is filled.
inline constexpr int kFirstPickListColumn = 2;

// The grid's columns after a load: from the third column on, the parameter of the column's field
// (or, when none matches, that of the column before) makes the title bold when it is required,
// and its display text becomes the title of every column but the last; then widths and alignment
// by title ("Tech Desc" 0, "TechSource" 140, "TechID" 200, left; any other 100, centred), each
// at least the title's width + 4, and 20 more for a bold title.
void LayOutTechnologyColumns(GridColumns& columns, const std::vector<TechParameter>& parameters,
                             const TitleTextWidth& titleWidth);

// The measure-list filter naming each technology: MeasTechID = "T" OR StdTechID = "T" OR
// BaseTechID = "T" per technology, all joined by " OR ".
QString FindMeasuresFilter(const QStringList& techIds);
// "Find Measures" over a list that shows no technology.
inline const QString kNoTechnologiesListed =
    QStringLiteral("The technology list shows no technologies, so no measures use them.");

// The technologies page without its window: the loaded type, the grid's columns, the search and
// the column filters.
class TechnologyList : public QObject {
    Q_OBJECT
public:
    explicit TechnologyList(BrowseServices services, QObject* parent = nullptr);

    TechnologyTable& table() { return m_table; }
    const TechnologyTable& table() const { return m_table; }
    DataSet& technologies() { return m_table.technologies(); }
    DataSet& parameterSet() { return m_table.parameterSet(); }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    const BrowseServices& services() const { return m_services; }
    void setTitleTextWidth(TitleTextWidth width) { m_titleWidth = std::move(width); }

    // The search box's label: which field the search reads.
    QString searchLabel = kSearchDescriptionsLabel;

    // btnLoadTechsClick: the type loaded with its busy messages and logged statements, the grid
    // laid out and the pick lists filled. False when the connection check fails (nothing
    // changes). Throws DbError.
    bool load(int typeIndex);
    bool isOpen() const { return m_table.isOpen(); }
    void close();

    // btnTechListSearchClick: the rows the search accepts (an empty text is the reset). Returns the
    // row count.
    int search(const QString& text);
    // btnResetTechFilterClick without the box: no filter, sorted by TechID, pick lists refilled,
    // titles plain from the second column on, the current technology kept.
    int resetFilters();
    // A changed column filter: every marked column's filter in force, the pick lists refilled,
    // the current technology kept. Returns the row count.
    int columnFilterChange();

    // The technologies shown, in order.
    QStringList shownTechnologies() const;
    QString currentTechnology() const;
    QString currentDescription() const;
    // The current technology as the new-measure wizard takes it in a role (empty ID when none).
    TechnologyPick currentPick(TechnologyRole role) const;
    // Makes the technology of that exact name current; false when it is not shown.
    bool selectTechnology(const QString& techName);
    // The type index of a technology by name; nothing when it is unknown or the look-up fails.
    std::optional<int> typeIndexOf(const QString& techName) const;

    // The list entries of the parameter current in the parameter grid.
    std::vector<ParamListEntries::Entry> currentParameterEntries() const;
    // "Go to linked Technology" applies to a column of a technology-reference parameter.
    bool linksTechnology(const QString& field) const;

    int rowCount() const { return isOpen() ? m_table.technologies().recordCount() : 0; }

Q_SIGNALS:
    // A type was loaded and its grid laid out.
    void loaded();

private:
    void keepCurrent(const QString& techName);

    BrowseServices m_services;
    TechnologyTable m_table;
    GridColumns m_columns;
    TitleTextWidth m_titleWidth;
};

} // namespace vanto
