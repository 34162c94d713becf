/*
 * Carries a new measure definition from a starting measure to a line in a local CSV file.
 * NewMeasureFromPanel fills the definition, ApplyTechnologyPick and ComputeAboveBaselineValues
 * change it in place, and SaveNewMeasure turns it into 61 ordered positions and writes them. The
 * definition belongs to the caller and is the state these steps share. A technology pick refreshes
 * the suggested ID and description but not the two above-baseline values, so those need computing
 * again before a save. Sector and code technology look-ups go through the caller's connection; the
 * other functions, apart from the save, work only on their arguments.
 */
#include "authoring/new_measure.h"

#include "db/dataset.h"
#include "export/csv_format.h"
#include "settings/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <utility>

namespace vanto {

namespace {

// Text without a semicolon comes back whole: "A1;B2" gives "A1", "A1" stays "A1", and ";B2" gives
// an empty string.
QString upToSemicolon(const QString& text) {
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? text : text.left(semicolon);
}

// Empty text and text such as "na" become 0, which AboveBaselineValue takes as "no value to
// compute with".
double numberOr0(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// Twelve significant digits hide binary rounding noise and drop trailing zeros: 0.3 - 0.1 is
// written as "0.2".
QString numberText(double value) {
    return QString::number(value, 'g', 12);
}

// A role that is not used has nothing to link, so it must not turn the combined flag of
// NewMeasurePositions to FALSE.
bool linkedOrNotUsed(const WizardTechnology& technology) {
    return technology.linked || technology.id == kTechnologyNotUsed;
}

QString flag(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

NewMeasureDefinition NewMeasureFromPanel(const MeasurePanel& panel, const RowReader& row,
                                         const QString& today, const NewMeasureDefinition& previous) {
    // Starting from the previous definition is what keeps the fields not assigned below, among
    // them the cost IDs, the legacy ID and the measure type.
    NewMeasureDefinition d = previous;
    const TechnologyPanel& tech = panel.tech;
    // The members are set by position: ID, description, scale value, basis, linked. The first four
    // are all strings, so a changed order in WizardTechnology would still compile and silently mix
    // them up.
    d.measure = {tech.msrTechId.text, panel.measDesc.text, tech.msScaleVal, tech.msScaleBas, true};
    d.eulId = tech.msrEulCode;
    if (panel.stdDesc.text != kNotApplicable)
        d.codeStandard = {tech.stdTechId.text, panel.stdDesc.text, tech.cdScaleVal, tech.cdScaleBas, true};
    // The technology and rulId are replaced together; when the description is not applicable both
    // keep their previous values, so the two stay a pair.
    if (panel.preDesc.text != kNotApplicable) {
        d.preExisting = {tech.preTechId.text, panel.preDesc.text, tech.exScaleVal, tech.exScaleBas, true};
        d.rulId = tech.preEulCode;
    }
    d.measureId = panel.measureId.text + QStringLiteral("-NewMsr");
    d.description = QStringLiteral("Old Measure Description = ") + panel.description.text;
    d.comment.clear();
    d.supportedApplications = panel.sat.text;
    d.pa = QStringLiteral("Any");
    d.weightGroupId = panel.weightGroup.text == kNotApplicable ? QString() : panel.weightGroup.text;
    d.majorVersion = panel.qualVersion.text;
    d.source = panel.source.text;
    d.modified = today;
    d.index = QStringLiteral("1");
    d.qualifierGroup = panel.qualifierGroup.text;
    d.energyImpactType = panel.enImpCalcType.text;
    d.scaleBasisType = panel.scaleBasis;
    d.energyImpactId = panel.energyImpactId.text;
    d.aboveCodeValue = panel.codeStdScale.text;
    d.abovePreValue = panel.preScale.text;
    d.ieTable = panel.ieTable.text;
    d.sector = row.text("Sector");
    d.status = panel.status;
    d.names = NewMeasureClassNamesOf(row);
    d.useCategory = row.text("UseCategory");
    d.useSubCategory = row.text("UseSubCategory");
    d.techGroup = row.text("TechGroup");
    d.techType = row.text("TechType");
    return d;
}

NewMeasureClassNames NewMeasureClassNamesOf(const RowReader& row) {
    return {row.text("UseCatName"), row.text("UseSubCatName"), row.text("TechGroupName"),
            row.text("TechTypeName")};
}

// DISTINCT makes the row count the number of different sectors, not of cost records: three records
// with one sector give one row. LookUpMeasureSector relies on this. The ID travels as a parameter,
// and addParam returns the text that stands for it in the SQL.
StatementText MeasureSectorStatement(const QString& measureCostId) {
    StatementText s;
    s.lines << QStringLiteral("SELECT DISTINCT \"Sector\" FROM exante.\"MeasureCost\"")
            << "WHERE \"MeasCostID\" = " + s.addParam(measureCostId) +
                   QStringLiteral(" AND \"Sector\" IS NOT NULL AND \"Index\" <> 0");
    return s;
}

// Tries the cheapest source first: the row's own sector, then the cost records. Without a cost ID
// the database is not asked at all.
QString LookUpMeasureSector(Connection& connection, const RowReader& row) {
    if (const QString own = row.text("Sector"); !own.isEmpty())
        return own;
    const QString costId = row.text("MeasCostID");
    if (costId.isEmpty())
        return {};
    const StatementText statement = MeasureSectorStatement(costId);
    DataSet sectors(&connection);
    sectors.setSql(statement.sql());
    sectors.setParams(statement.paramValues());
    sectors.open();
    // No row means no known sector and several mean the records disagree; both give an empty
    // sector, which SuggestedMeasureId then leaves out together with its dash.
    return sectors.recordCount() == 1 ? sectors.field(0).asString() : QString();
}

const WizardTechnology& TechnologyOf(const NewMeasureDefinition& d, TechnologyRole role) {
    switch (role) {
    case TechnologyRole::Measure:
        return d.measure;
    case TechnologyRole::CodeStandard:
        return d.codeStandard;
    case TechnologyRole::PreExisting:
        break;
    }
    // The pre-existing case leaves the switch to return here, so every path returns a technology.
    return d.preExisting;
}

WizardTechnology& TechnologyOf(NewMeasureDefinition& d, TechnologyRole role) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is valid because the definition came in as non-const.
    return const_cast<WizardTechnology&>(TechnologyOf(std::as_const(d), role));
}

// Picking the technology the role already holds reports no change and leaves its scale value
// alone, yet the suggested ID and description are still rebuilt, replacing any text typed over
// them.
TechnologyPickChange ApplyTechnologyPick(NewMeasureDefinition& d, const TechnologyPick& pick) {
    TechnologyPickChange change;
    WizardTechnology& tech = TechnologyOf(d, pick.role);
    if (tech.id != pick.techId) {
        tech.id = pick.techId;
        tech.description = pick.description;
        tech.basis = pick.basis;
        tech.scaleValue = pick.scaleValue;
        change.technology = true;
        // The type is looked at only when the technology itself changed. The code and its name are
        // replaced together so that Step 3 does not show one beside the other's old value.
        if (pick.typeCode != d.techType) {
            d.techType = pick.typeCode.isEmpty() ? QStringLiteral("NULL") : pick.typeCode;
            d.names.techType = pick.typeDesc;
            change.type = true;
        }
    }
    // Both suggestions read the technologies from the definition, so they must follow the
    // assignments above.
    d.measureId = SuggestedMeasureId(d);
    d.description = SuggestedDescription(d);
    return change;
}

std::optional<QString> TechnologySelectionRefusal(TechnologyRole role, const QString& loadedGroup,
                                                  const QString& measureGroup,
                                                  const QString& measureGroupName,
                                                  const QString& caseApplicability) {
    // An empty measure group means the group is unknown and switches this check off. It comes
    // first, so a technology of the wrong group gets this message even if its applicability would
    // be refused too.
    if (!measureGroup.isEmpty() && loadedGroup != measureGroup)
        return QStringLiteral("The new technology must be in the same technology group as the orginal "
                              "measure.\n\nSelect a technology from the \"") +
               measureGroupName + QStringLiteral("\" technology group.");
    if (role == TechnologyRole::Measure && caseApplicability == QLatin1String("PreExist"))
        return QStringLiteral("The selected technology cannot be used as a measure technology.");
    // The code/standard role has no applicability check; only the group can refuse a technology
    // there.
    if (role == TechnologyRole::PreExisting && caseApplicability == QLatin1String("Measure"))
        return QStringLiteral("The selected technology cannot be used as a pre-existing technology.");
    return std::nullopt;
}

QString UseTechnologyQuestion(const QString& techId, TechnologyRole role) {
    const QString name = role == TechnologyRole::Measure        ? QStringLiteral("Measure technology")
                         : role == TechnologyRole::CodeStandard ? QStringLiteral("Code/Standard technology")
                                                                : QStringLiteral("Pre-existing technology");
    return QStringLiteral("Use ") + techId + QStringLiteral(" as the ") + name +
           QStringLiteral(" in the new measure definition?");
}

std::optional<QStringList> CodeTechnologyEntries(const QList<std::pair<QString, QString>>& rows,
                                                 const QString& codeStandardId) {
    // The empty test must come first, since front() needs an element. Only the first ID's length
    // decides: below 4 characters the whole list is dropped, whatever the later rows hold.
    if (rows.isEmpty() || rows.front().first.size() < 4)
        return std::nullopt;
    QStringList entries;
    for (const auto& [id, application] : rows)
        entries << id + QStringLiteral(" (") + application + QLatin1Char(')');
    if (codeStandardId != kNotApplicable)
        entries << codeStandardId + QStringLiteral(" (Starting Measure Code Technology)");
    return entries;
}

// Undoes the format of CodeTechnologyEntries: "T100 (Office)" gives "T100". The cut is at the
// first " (", so the entry format and this search must change together.
QString CodeTechnologyId(const QString& entry) {
    const qsizetype bracket = entry.indexOf(QStringLiteral(" ("));
    return bracket < 0 ? entry : entry.left(bracket);
}

StatementText CodeTechnologiesStatement(const QString& techId) {
    StatementText s;
    s.lines << "Select * from tech.\"CodeLtgTech\" WHERE \"TechID\" =" + s.addParam(techId);
    return s;
}

std::optional<QStringList> FindCodeTechnologies(Connection& connection, const QString& techId,
                                                const QString& codeStandardId) {
    const StatementText statement = CodeTechnologiesStatement(techId);
    DataSet rows(&connection);
    rows.setSql(statement.sql());
    rows.setParams(statement.paramValues());
    rows.open();
    QList<std::pair<QString, QString>> pairs;
    // The statement selects all columns, so these are found by name, once before the loop, and do
    // not depend on the table's column order.
    const int id = rows.fieldIndex(QStringLiteral("Code_TechID"));
    const int application = rows.fieldIndex(QStringLiteral("TechApplication"));
    for (int r = 0; r < rows.recordCount(); ++r)
        pairs.append({rows.asString(r, id), rows.asString(r, application)});
    return CodeTechnologyEntries(pairs, codeStandardId);
}

// Works on a copy, so stripping blanks does not touch the definition. The blanks go before the
// comparison, so that " na" also falls back to the measure technology.
QString FindButtonTechnology(const NewMeasureDefinition& d, TechnologyRole role) {
    QString id = TechnologyOf(d, role).id;
    while (id.startsWith(QLatin1Char(' ')))
        id.remove(0, 1);
    return id == kNotApplicable ? d.measure.id : id;
}

// Marking twice adds the marker once. The test looks for the words alone, so a caption that
// carries them in another form is not marked again.
QString MarkedCaption(const QString& caption) {
    return caption.contains(QLatin1String("action required")) ? caption : caption + kActionRequired;
}

QString ClearedCaption(const QString& caption) {
    QString cleared = caption;
    return cleared.remove(kActionRequired);
}

// An empty list of captions allows saving.
bool SaveAllowed(const QStringList& captions) {
    for (const QString& caption : captions)
        if (caption.contains(QLatin1String("action required")))
            return false;
    return true;
}

// The scale value is compared as text: "0" selects the code/standard technology, while "0.0" or an
// empty value keeps the pre-existing one.
const WizardTechnology& SuggestionBaseline(const NewMeasureDefinition& definition) {
    return definition.preExisting.scaleValue != QLatin1String("0") ? definition.preExisting
                                                                   : definition.codeStandard;
}

// Sector "S", use category "U", subcategory "V", baseline "B1;x" and measure "M1" give
// "S-U-V_B1_M1"; with no sector the result is "U-V_B1_M1".
QString SuggestedMeasureId(const NewMeasureDefinition& d) {
    const QString sector = d.sector.isEmpty() ? QString() : d.sector + QLatin1Char('-');
    return sector + d.useCategory + QLatin1Char('-') + d.useSubCategory + QLatin1Char('_') +
           upToSemicolon(SuggestionBaseline(d).id) + QLatin1Char('_') + upToSemicolon(d.measure.id);
}

QString SuggestedDescription(const NewMeasureDefinition& d) {
    return upToSemicolon(SuggestionBaseline(d).description) + QStringLiteral(" ==> ") +
           upToSemicolon(d.measure.description);
}

bool SuggestionLinked(const NewMeasureDefinition& d) {
    return SuggestionBaseline(d).linked && d.measure.linked;
}

// Text with up to two decimals is returned exactly as typed, surrounding blanks included; only
// longer fractions are reformatted.
std::optional<QString> AcceptedScaleValue(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    // Counts the characters after the point: "12.345" has 6 - 2 - 1 = 3 and is rounded, "12.34"
    // has 2 and is kept. Trimming beforehand keeps trailing blanks out of the count.
    if (point < 0 || trimmed.size() - point - 1 <= 2)
        return text;
    // Hundredths, ties to the even one: 12.345 gives 12.34.
    return QString::number(std::nearbyint(value * 100) / 100, 'f', 2);
}

QString NotANumberMessage(const QString& text) {
    return QStringLiteral("The value entered: \"") + text +
           QStringLiteral("\" is not a number.  Please re-enter.");
}

// The order of the tests matters. Zero values end first, without a message. The ratio case
// precedes the basis comparison because its basis normally differs from the measure's: measure 10
// and ratio 1.5 give 10 x 0.5 = "5". With equal bases, measure 10 and baseline 60 give "50"; a
// measure above its baseline gives a negative value.
AboveBaseline AboveBaselineValue(const WizardTechnology& measure, const WizardTechnology& baseline,
                                 BaselineRole role) {
    const double m = numberOr0(measure.scaleValue);
    const double b = numberOr0(baseline.scaleValue);
    if (m == 0.0 || b == 0.0)
        return {QStringLiteral("na"), {}};
    if (baseline.basis == QLatin1String("BaseRatio"))
        return {numberText(m * (b - 1)), {}};
    if (baseline.basis != measure.basis)
        return {QStringLiteral("na"),
                role == BaselineRole::PreExisting
                    ? QStringLiteral("The scale basis for the Measure and Pre-Existing "
                                     "technologies are not compatible.")
                    : QStringLiteral("The scale basis for the Measure and Code/Standard "
                                     "technologies are not compatible.")};
    return {numberText(b - m), {}};
}

// Both values are stored even when one is "na". The pre-existing message comes before the
// code/standard one.
QStringList ComputeAboveBaselineValues(NewMeasureDefinition& d) {
    QStringList messages;
    const AboveBaseline pre = AboveBaselineValue(d.measure, d.preExisting, BaselineRole::PreExisting);
    const AboveBaseline code = AboveBaselineValue(d.measure, d.codeStandard, BaselineRole::CodeStandard);
    d.abovePreValue = pre.value;
    d.aboveCodeValue = code.value;
    for (const AboveBaseline& value : {pre, code})
        if (!value.message.isEmpty())
            messages << value.message;
    return messages;
}

// Positions not set here, 8 to 11 and 42 to 55, stay without a value. That differs from a position
// set to an empty string, which is still written as a quoted field.
std::vector<std::optional<QString>> NewMeasurePositions(const NewMeasureDefinition& d) {
    std::vector<std::optional<QString>> p(kLocalMeasurePositions);
    // Positions count from 1 as in the file, the vector from 0. There is no range check, so a
    // position must lie in 1 to kLocalMeasurePositions.
    const auto set = [&p](int position, const QString& value) {
        p[static_cast<std::size_t>(position - 1)] = value;
    };
    const bool allLinked =
        d.measure.linked && linkedOrNotUsed(d.codeStandard) && linkedOrNotUsed(d.preExisting);
    set(1, d.index);
    set(2, d.measureId);
    set(3, d.description);
    set(4, d.majorVersion);
    set(5, d.source);
    set(6, d.modified);
    set(7, QStringLiteral("Proposed New Measure"));
    set(12, d.supportedApplications);
    set(13, d.energyImpactId);
    set(14, d.measureType);
    set(15, d.energyImpactType);
    set(16, d.scaleBasisType);
    set(17, d.aboveCodeValue);
    set(18, d.abovePreValue);
    set(19, QStringLiteral("FALSE"));
    set(20, d.weightGroupId);
    set(21, flag(d.energyImpactType.contains(QLatin1String("DirectIE"))));
    set(22, d.ieTable);
    set(23, flag(allLinked));
    set(24, d.sector);
    set(25, d.pa);
    set(26, d.useCategory);
    set(27, d.useSubCategory);
    set(28, d.techGroup);
    set(29, d.techType);
    set(30, d.measureCostId);
    set(31, d.standardCostId);
    set(32, d.eulId);
    set(33, d.rulId);
    set(34, d.preExisting.description);
    set(35, d.codeStandard.description);
    set(36, d.measure.description);
    set(37, d.preExisting.id);
    set(38, d.codeStandard.id);
    set(39, d.measure.id);
    set(40, d.legacyId);
    set(41, d.qualifierGroup);
    set(56, QStringLiteral("Standard"));
    set(57, QStringLiteral("1/1/2013"));
    set(58, QStringLiteral("1/1/2020"));
    set(59, QStringLiteral("Proposed"));
    set(60, QStringLiteral("Review"));
    set(61, d.comment);
    return p;
}

// Positions without a value still add their comma; dropping one would shift every later field, as
// readers map fields by position.
QString NewMeasureDataLine(const NewMeasureDefinition& definition) {
    QString line;
    for (const std::optional<QString>& value : NewMeasurePositions(definition))
        line += value ? QuoteCSVField(*value) : QStringLiteral(",");
    return line;
}

// Each line starts with "!", which makes the local file reader skip it as a comment.
QStringList NewMeasureCommentLines(const QStringList& measureFields) {
    QString names;
    for (const QString& field : measureFields)
        names += QuoteCSVField(field);
    return {QStringLiteral("! New Measure Definition created using VANTO"), QStringLiteral("! "),
            QStringLiteral("!") + names};
}

// The full content is built in memory before the target is opened for saving, so a failure while
// reading leaves the file as it was. The field names matter only when the file is new.
void SaveNewMeasure(const QString& fileName, const NewMeasureDefinition& definition,
                    const QStringList& measureFields) {
    // Builds the error without throwing it, so the same text serves the reading and the saving
    // file; each caller throws.
    const auto failed = [&fileName](const QFileDevice& file) {
        return NewMeasureFileError{QStringLiteral("Cannot write to the file: ") + fileName +
                                   QStringLiteral(": ") + savedFileError(file)};
    };
    // Appending or creating, the file appears complete or not at all: the old content and the new
    // line are written to a temporary name that then replaces the file.
    QByteArray bytes;
    if (QFile::exists(fileName)) {
        // Declared inside the branch so that the file is closed before the save replaces it;
        // Windows can refuse to replace a file that is still open.
        QFile old(fileName);
        if (!old.open(QIODevice::ReadOnly))
            throw failed(old);
        bytes = old.readAll();
        // readAll returns whatever it got when reading fails. Without this test a partial read
        // would be saved over the complete file and lose the remaining lines.
        if (old.error() != QFileDevice::NoError)
            throw failed(old);
        // The old bytes are carried over undecoded, so their encoding does not change; only the
        // new line is encoded as UTF-8. Its closing line break lets the next append start on a
        // line of its own.
        bytes += (NewMeasureDataLine(definition) + QStringLiteral("\r\n")).toUtf8();
    } else {
        QStringList lines = NewMeasureCommentLines(measureFields);
        lines << NewMeasureDataLine(definition);
        bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }
    QSaveFile file(fileName);
    // Each step runs only if the one before succeeded. The target is replaced at the commit, so a
    // throw before that leaves the old file in place.
    if (!openForSaving(file) || !writeFully(file, bytes) || !commitFully(file))
        throw failed(file);
}

} // namespace vanto
