#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The decisions of the new scaled measure wizard without its pages: the technologies of the new
// measure, the values derived from them (suggested ID and description, scale values above the
// baselines) and the line the local measure file holds for it.
namespace vanto {

// One of the three technologies of a new measure.
struct WizardTechnology {
    QString id;
    QString description;
    QString scaleValue;
    QString basis; // the scale basis label, "Watts" and the like
    bool linked = true;
};

inline const QString kTechnologyNotUsed = QStringLiteral("Not Used");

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
    WizardTechnology measure;
    WizardTechnology codeStandard;
    WizardTechnology preExisting;
};

// The baseline of the suggestions: the pre-existing technology unless its scale value is "0".
const WizardTechnology& SuggestionBaseline(const NewMeasureDefinition& definition);
// sector-usecategory-subcategory_baseline_measure, each ID up to its first ";".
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

// btnSaveMeasureClick's writing: the data line appended to an existing file, or a new file with the
// comment lines and the data line. Lines end with CR LF. Throws NewMeasureFileError.
void SaveNewMeasure(const QString& fileName, const NewMeasureDefinition& definition,
                    const QStringList& measureFields);

} // namespace vanto
