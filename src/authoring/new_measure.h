#pragma once

#include "model/catalog_row.h"
#include "model/measure_panel.h"
#include "model/statement_text.h"
#include "model/technology_pick.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The decisions of the new scaled measure wizard without its pages: the technologies of the new
// measure, the values derived from them (suggested ID and description, scale values above the
// baselines) and the line the local measure file holds for it.
namespace vanto {

class Connection;

// One of the three technologies of a new measure.
struct WizardTechnology {
    QString id;
    QString description;
    QString scaleValue;
    QString basis; // the scale basis label, "Watts" and the like
    bool linked = true;
};

inline const QString kTechnologyNotUsed = QStringLiteral("Not Used");

// The classification names Step 3 shows beside the codes.
struct NewMeasureClassNames {
    QString useCategory;
    QString useSubCategory;
    QString techGroup;
    QString techType;
    bool operator==(const NewMeasureClassNames&) const = default;
};

// Everything a saved definition holds.
struct NewMeasureDefinition {
    QString index = QStringLiteral("1");
    QString measureId;
    QString description;
    QString majorVersion;
    QString source;
    QString modified; // the day the wizard started, in the user's short date format
    QString supportedApplications;
    QString energyImpactId;
    QString measureType = QStringLiteral("TARN");
    QString energyImpactType;
    QString scaleBasisType;
    QString aboveCodeValue;
    QString abovePreValue;
    QString weightGroupId;
    QString ieTable;
    QString sector;
    QString pa;
    QString useCategory;
    QString useSubCategory;
    QString techGroup;
    QString techType;
    QString measureCostId;
    QString standardCostId;
    QString eulId;
    QString rulId;
    QString legacyId;
    QString qualifierGroup;
    QString comment;
    QString secondImpactId;
    QString status;
    NewMeasureClassNames names;
    WizardTechnology measure;
    WizardTechnology codeStandard;
    WizardTechnology preExisting;
};

// CreateNewMeasureClick's filling of the three steps from the measure panel and the current measure
// row (for the sector, the classification codes and names). Step 1 takes the measure technology,
// and the code/standard and pre-existing ones unless their description is "na" (those keep the
// values of `previous`, as do the cost IDs); Step 2 suggests "-NewMsr" after the ID and the old
// description, PA "Any", no comment; Step 3 copies the panel; `today` is the modified date.
NewMeasureDefinition NewMeasureFromPanel(const MeasurePanel& panel, const RowReader& row,
                                         const QString& today, const NewMeasureDefinition& previous = {});

NewMeasureClassNames NewMeasureClassNamesOf(const RowReader& row);

// The sector of the new measure. The measure list carries none; a measure's sector is the one of
// its measure cost records (exante."MeasureCost"), so the statement reads the distinct sectors of
// the cost ID. A "Sector" column of the row, when there is one, comes first.
StatementText MeasureSectorStatement(const QString& measureCostId);
// The sector when the cost records agree on one; empty otherwise. Throws DbError.
QString LookUpMeasureSector(Connection& connection, const RowReader& row);

// The technology of a role.
const WizardTechnology& TechnologyOf(const NewMeasureDefinition& definition, TechnologyRole role);
WizardTechnology& TechnologyOf(NewMeasureDefinition& definition, TechnologyRole role);

// What menSelectMsrTechClick changed: nothing when the role held that technology already; the
// technology (ID and description then shown green); the type when the picked technology's type is
// another than the new measure's (its description then green; the code "NULL" when unknown).
struct TechnologyPickChange {
    bool technology = false;
    bool type = false;
    bool operator==(const TechnologyPickChange&) const = default;
};
// The pick applied: the role's ID, description, basis and scale value from the row, the type taken
// over, and the suggested ID and description set from the technologies now held.
TechnologyPickChange ApplyTechnologyPick(NewMeasureDefinition& definition, const TechnologyPick& pick);

// menSelectMsrTechClick's refusals, in order: a technology of another group than the new measure's
// (when that group is known), a "PreExist" technology as the measure technology, a "Measure" one
// as the pre-existing technology. Nothing when the technology may take the role.
std::optional<QString> TechnologySelectionRefusal(TechnologyRole role, const QString& loadedGroup,
                                                  const QString& measureGroup,
                                                  const QString& measureGroupName,
                                                  const QString& caseApplicability);
// "Use <ID> as the <role> in the new measure definition?"
QString UseTechnologyQuestion(const QString& techId, TechnologyRole role);

// FindCodeTechnologies over the code technologies of a measure technology (pairs of "Code_TechID"
// and "TechApplication"): the list entries when the first ID has at least 4 characters, with the
// starting measure's code/standard technology last unless it is "na"; nothing otherwise.
std::optional<QStringList> CodeTechnologyEntries(const QList<std::pair<QString, QString>>& rows,
                                                 const QString& codeStandardId);
// The technology ID of a list entry: the text up to " (".
QString CodeTechnologyId(const QString& entry);
// "Select * from tech."CodeLtgTech" WHERE "TechID" =" the ID as a parameter.
StatementText CodeTechnologiesStatement(const QString& techId);
// FindCodeTechnologies: the entries of the code technologies of a measure technology, nothing when
// it has none. Throws DbError.
std::optional<QStringList> FindCodeTechnologies(Connection& connection, const QString& techId,
                                                const QString& codeStandardId);
inline const QString kCodeTechnologiesSelected = QStringLiteral(
    "Default code technologies have been selected for this Measure technology. Double-click on "
    "one to select. ");
inline const QString kCannotDetermineType =
    QStringLiteral("Cannot determine the technology type, base measure was likely incomplete");
// btnNewMeasTechClick's technology: the role's ID without leading blanks, or the measure
// technology's when that is "na".
QString FindButtonTechnology(const NewMeasureDefinition& definition, TechnologyRole role);

// The marker of a step label whose action is still to be done.
inline const QString kActionRequired = QStringLiteral(" (action required)");
// SetLabelStyle's caption: the marker appended unless "action required" is in it already.
QString MarkedCaption(const QString& caption);
// ClearLabelStyle's caption: the marker removed with its leading blank.
QString ClearedCaption(const QString& caption);
// "Save" is enabled when none of the captions holds "action required".
bool SaveAllowed(const QStringList& captions);

// The baseline of the suggestions: the pre-existing technology unless its scale value is "0".
const WizardTechnology& SuggestionBaseline(const NewMeasureDefinition& definition);
// sector-usecategory-subcategory_baseline_measure, each ID up to its first ";"; without a sector
// the ID begins with the use category (no leading "-").
QString SuggestedMeasureId(const NewMeasureDefinition& definition);
// The baseline's description up to its first ";", " ==> ", the measure's likewise.
QString SuggestedDescription(const NewMeasureDefinition& definition);
// Whether the suggested ID rests on linked technologies only (baseline and measure).
bool SuggestionLinked(const NewMeasureDefinition& definition);

// A scale value typed in: nothing when it is no number; more than two decimals are rounded to two.
std::optional<QString> AcceptedScaleValue(const QString& text);
QString NotANumberMessage(const QString& text);

// A value above a baseline: the value ("na" when it cannot be computed) and the message to show
// when the bases do not match.
struct AboveBaseline {
    QString value;
    QString message;
    bool operator==(const AboveBaseline&) const = default;
};

enum class BaselineRole { CodeStandard, PreExisting };

// M the measure's and B the baseline's scale value (0 when not numeric): "na" unless both are
// non-zero; then M x (B - 1) for a baseline whose basis is "BaseRatio"; "na" with the message when
// the two bases differ; else B - M.
AboveBaseline AboveBaselineValue(const WizardTechnology& measure, const WizardTechnology& baseline,
                                 BaselineRole role);
// Both Step 3 values of a definition; the messages in order, if any.
QStringList ComputeAboveBaselineValues(NewMeasureDefinition& definition);

inline constexpr int kLocalMeasurePositions = 61;

// The data line's 61 positions in order; nothing for a position the file leaves empty.
std::vector<std::optional<QString>> NewMeasurePositions(const NewMeasureDefinition& definition);
// The data line as written: each value a quoted field with its comma, an empty position a bare comma.
QString NewMeasureDataLine(const NewMeasureDefinition& definition);
// The three comment lines that begin a new file, the last naming the measure list's fields.
QStringList NewMeasureCommentLines(const QStringList& measureFields);

// A local measure file that could not be written.
struct NewMeasureFileError {
    QString message;
};

// btnSaveMeasureClick's writing, through a temporary name: the data line appended to an existing file, or a
// new file with the comment lines and the data line. Lines end with CR LF. Throws NewMeasureFileError.
void SaveNewMeasure(const QString& fileName, const NewMeasureDefinition& definition,
                    const QStringList& measureFields);

} // namespace vanto
