/*
 * Follows a new measure definition from its start in a measure panel, through technology picks,
 * suggested names and computed scale values, to the CSV line, the saved file and its import into a
 * measure list. Many tests take the LED fixture definition and change a copy. The values above the
 * baselines are not part of that definition: ComputeAboveBaselineValues() has to run before a line
 * is written, and again after a scale value changes. Two layouts meet here, the fixed positions of
 * the written line and the columns of the list, and the import tests check the mapping between
 * them. Statements are compared as text and parameters, without a server.
 */
#include "authoring/local_csv_reader.h"
#include "authoring/new_measure.h"
#include "db/connection.h"
#include "support/local_rows.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The values are given in the member order of WizardTechnology: ID, description, scale value,
// scale basis, linked. Linked is the default because the unlinked cases are the exceptions.
WizardTechnology tech(const QString& id, const QString& description, const QString& value,
                      const QString& basis, bool linked = true) {
    return {id, description, value, basis, linked};
}

// A definition as the wizard would hold it for an LED fixture measure.
NewMeasureDefinition ledFixture() {
    // The two values above the baselines are left unset here, as they come from the three scale
    // values below: 59 - 33 = 26 for the code/standard and 88 - 33 = 55 for the pre-existing
    // technology.
    NewMeasureDefinition d;
    d.measureId = "Com-Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-33W";
    d.description = "Three-lamp T8 ==> LED troffer 2x4, 33 W";
    d.majorVersion = "TARN2019";
    d.source = "TARN2019 update";
    d.modified = "7/4/2020";
    d.supportedApplications = "ErRobNc";
    d.energyImpactId = "LtgFix-Int";
    d.energyImpactType = "Scale-DirectIE";
    d.scaleBasisType = "Delta";
    d.weightGroupId = "WG1";
    d.ieTable = "IE_Ltg";
    d.sector = "Com";
    d.pa = "Any";
    d.useCategory = "Lighting";
    d.useSubCategory = "IntLtg";
    d.techGroup = "Ltg_Int";
    d.techType = "LED_Fix";
    d.measureCostId = "LED-Trf-Cost";
    d.eulId = "Ltg-LED";
    d.rulId = "Ltg-FL";
    d.qualifierGroup = "None";
    // Quotes, a comma and a semicolon in one text: the written line must double the quotes and
    // keep the rest inside one field.
    d.comment = "Scaled from CLEDIE-001; \"quoted\", with comma";
    d.measure = tech("LED-Troffer-2x4-33W", "LED troffer 2x4, 33 W", "33", "Watts");
    // What follows a semicolon is a side note. The suggested description leaves it out, while the
    // written line keeps the text whole.
    d.codeStandard = tech("FL-T8-2L-4ft-59W", "Two-lamp T8 fixture, 59 W; code", "59", "Watts");
    d.preExisting = tech("FL-T8-3L-4ft-88W", "Three-lamp T8; pre", "88", "Watts");
    return d;
}

} // namespace

TEST(NewMeasureSuggestions, FromTheBaselineAndTheMeasureTechnology) {
    NewMeasureDefinition d = ledFixture();
    // An ID is cut at its semicolon too, so "FL-T8-3L;old" enters the suggestion as "FL-T8-3L".
    // The suggestion joins sector, use category and sub-category with dashes, then adds the
    // baseline and measure IDs after underscores.
    d.preExisting.id = "FL-T8-3L;old";
    EXPECT_EQ(SuggestedMeasureId(d), QString("Com-Lighting-IntLtg_FL-T8-3L_LED-Troffer-2x4-33W"));
    EXPECT_EQ(SuggestedDescription(d), QString("Three-lamp T8 ==> LED troffer 2x4, 33 W"));
    // A pre-existing scale value of exactly "0": the code/standard technology is the baseline.
    d.preExisting.scaleValue = "0";
    EXPECT_EQ(SuggestedMeasureId(d), QString("Com-Lighting-IntLtg_FL-T8-2L-4ft-59W_LED-Troffer-2x4-33W"));
    EXPECT_EQ(SuggestedDescription(d), QString("Two-lamp T8 fixture, 59 W ==> LED troffer 2x4, 33 W"));
    // The link asked about is that of the technology serving as the baseline. Here that is the
    // code/standard one, so unlinking it changes the answer.
    EXPECT_TRUE(SuggestionLinked(d));
    d.codeStandard.linked = false;
    EXPECT_FALSE(SuggestionLinked(d));
    // The comparison is on the text, not on the number: "0.0" makes the pre-existing technology
    // the baseline again, and that one is still linked.
    d.preExisting.scaleValue = "0.0"; // not exactly "0"
    EXPECT_TRUE(SuggestionLinked(d));
}

TEST(NewMeasureScaleValues, TypedValuesAndTheValuesAboveTheBaselines) {
    EXPECT_EQ(AcceptedScaleValue("12.345"),
              std::optional<QString>("12.34")); // 12.345 is 12.3449... in binary
    EXPECT_EQ(AcceptedScaleValue("12.5"), std::optional<QString>("12.5"));
    EXPECT_EQ(AcceptedScaleValue("7.129"), std::optional<QString>("7.13"));
    EXPECT_EQ(AcceptedScaleValue("40"), std::optional<QString>("40"));
    // Blanks around the number count for nothing.
    EXPECT_EQ(AcceptedScaleValue(" 1.234"), std::optional<QString>("1.23"));
    EXPECT_EQ(AcceptedScaleValue("   7.129 "), std::optional<QString>("7.13"));
    // A value with no more than two decimals comes back exactly as typed, blank included. Text is
    // written anew only when rounding is needed, as with " 1.234" above.
    EXPECT_EQ(AcceptedScaleValue(" 7.5"), std::optional<QString>(" 7.5"));
    // A decimal comma is refused, not read as 12.5 or 125; no value means that the input was not a
    // number.
    EXPECT_EQ(AcceptedScaleValue("12,5"), std::nullopt);
    EXPECT_EQ(AcceptedScaleValue("lots"), std::nullopt);
    EXPECT_EQ(NotANumberMessage("lots"),
              QString("The value entered: \"lots\" is not a number.  Please re-enter."));

    const WizardTechnology measure = tech("M", "", "33", "Watts");
    // With equal bases the result is the baseline minus the measure; with BaseRatio it is the
    // measure times the ratio minus one. A baseline of "0" or "na" gives "na" without a message,
    // since there is nothing to compare. Two different bases also give "na", but with a message
    // that names the role.
    const struct {
        WizardTechnology baseline;
        BaselineRole role;
        AboveBaseline expected;
    } cases[] = {
        {tech("P", "", "88", "Watts"), BaselineRole::PreExisting, {"55", ""}},         // 88 - 33
        {tech("S", "", "1.5", "BaseRatio"), BaselineRole::CodeStandard, {"16.5", ""}}, // 33 x (1.5 - 1)
        {tech("S", "", "0", "Watts"), BaselineRole::CodeStandard, {"na", ""}},
        {tech("S", "", "na", "Watts"), BaselineRole::CodeStandard, {"na", ""}},
        {tech("P", "", "88", "Lumens"),
         BaselineRole::PreExisting,
         {"na", "The scale basis for the Measure and Pre-Existing technologies are not compatible."}},
        {tech("S", "", "88", "Lumens"),
         BaselineRole::CodeStandard,
         {"na", "The scale basis for the Measure and Code/Standard technologies are not compatible."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboveBaselineValue(measure, c.baseline, c.role), c.expected)
            << c.baseline.scaleValue.toStdString();
    // A measure value of "0" gives "na" as well, although the baseline's 88 could be used; without
    // this rule the result would be 88.
    EXPECT_EQ(AboveBaselineValue(tech("M", "", "0", "Watts"), tech("P", "", "88", "Watts"),
                                 BaselineRole::PreExisting),
              (AboveBaseline{"na", ""}));

    // The returned text collects the complaints, so an empty one means that both values were
    // computed. They are stored in the definition itself.
    NewMeasureDefinition d = ledFixture();
    EXPECT_TRUE(ComputeAboveBaselineValues(d).isEmpty());
    EXPECT_EQ(d.abovePreValue, QString("55"));
    EXPECT_EQ(d.aboveCodeValue, QString("26"));
}

// The 61 positions written out by hand for the LED fixture definition.
TEST(NewMeasureDataLine, SixtyOnePositionsInOrder) {
    NewMeasureDefinition d = ledFixture();
    // Must come before the line is built, because positions 17 and 18 hold the two computed
    // values, "26" and "55".
    ComputeAboveBaselineValues(d);
    // Each position ends with a comma, the last one too. A position without a value is a bare
    // comma, while an empty text is written as a pair of quotes, as at position 31, so the two can
    // be told apart in the file.
    const QString expected =
        R"("1","Com-Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-33W","Three-lamp T8 ==> LED troffer 2x4, 33 W",)"
        R"("TARN2019","TARN2019 update","7/4/2020","Proposed New Measure",,,,,"ErRobNc","LtgFix-Int","TARN",)"
        R"("Scale-DirectIE","Delta","26","55","FALSE","WG1","TRUE","IE_Ltg","TRUE","Com","Any","Lighting","IntLtg",)"
        R"("Ltg_Int","LED_Fix","LED-Trf-Cost","","Ltg-LED","Ltg-FL","Three-lamp T8; pre",)"
        R"("Two-lamp T8 fixture, 59 W; code","LED troffer 2x4, 33 W","FL-T8-3L-4ft-88W","FL-T8-2L-4ft-59W",)"
        R"("LED-Troffer-2x4-33W","","None",,,,,,,,,,,,,,,"Standard","1/1/2013","1/1/2020","Proposed","Review",)"
        R"("Scaled from CLEDIE-001; ""quoted"", with comma",)";
    EXPECT_EQ(NewMeasureDataLine(d), expected);
    EXPECT_EQ(NewMeasurePositions(d).size(), 61u);

    // Not all linked: a pre-existing technology that is "Not Used" still counts as linked.
    d.preExisting = tech(kTechnologyNotUsed, "", "", "", false);
    // The vector counts from 0, so index 22 is position 23 of the line. It is FALSE when a
    // technology that is in use is not linked.
    EXPECT_EQ(NewMeasurePositions(d)[22], std::optional<QString>("TRUE"));
    d.codeStandard.linked = false;
    EXPECT_EQ(NewMeasurePositions(d)[22], std::optional<QString>("FALSE"));
    // Index 20 is position 21, TRUE above for "Scale-DirectIE". Plain "Scale" turns it to FALSE.
    d.energyImpactType = "Scale";
    EXPECT_EQ(NewMeasurePositions(d)[20], std::optional<QString>("FALSE"));
}

// Saving twice to one file: the comment lines once, two data lines; the reader of local files
// skips the comment lines and reads every position back as written.
TEST(NewMeasureFile, SavedTwiceAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("NewMsr_LED.CSV");
    NewMeasureDefinition d = ledFixture();
    ComputeAboveBaselineValues(d);
    // The first save creates the file with its comment lines; the second finds it there and adds
    // just a data line. The names passed in make up the third comment line.
    SaveNewMeasure(path, d, {"Index", "MeasureID"});
    d.measureId = "Second";
    SaveNewMeasure(path, d, {"Index", "MeasureID"});
    // The second save went through a temporary name too; nothing of it is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"NewMsr_LED.CSV"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 6); // three comment lines, two data lines, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], QString("! New Measure Definition created using VANTO"));
    EXPECT_EQ(lines[1], QString("! "));
    EXPECT_EQ(lines[2], QString(R"(!"Index","MeasureID",)"));
    // The second data line begins with "1" again: the first position is a fixed value, not a
    // running number.
    EXPECT_TRUE(lines[4].startsWith(R"("1","Second",)"));
    EXPECT_TRUE(lines[5].isEmpty());

    std::vector<FieldInfo> fields;
    // As many text columns as there are positions, so nothing is converted and every position can
    // be compared as written.
    for (int i = 0; i < kLocalMeasurePositions; ++i)
        fields.push_back({QString("P%1").arg(i + 1), FieldType::Text});
    DataSet read;
    read.openRows(fields, {});
    // Given a plain count in place of a layout, the import puts position 1 into column 1 and so
    // on. The question handlers are left empty.
    const LocalImportSummary summary = ImportLocalCSV(path, read, kLocalMeasurePositions, {}, {});
    EXPECT_EQ(summary.linesSkipped, 3);
    ASSERT_EQ(read.recordCount(), 2);
    const std::vector<std::optional<QString>> positions = NewMeasurePositions(d);
    // Record 1 is the second save, and the definition still holds what was saved then. Positions
    // without a value read back as empty text, hence the fallback. The number printed on failure
    // counts from 1, like the positions.
    for (int c = 0; c < kLocalMeasurePositions; ++c)
        EXPECT_EQ(read.asString(1, c), positions[static_cast<std::size_t>(c)].value_or(QString())) << c + 1;

    // A missing folder is not created; the save reports it by an exception.
    EXPECT_THROW(SaveNewMeasure(dir.filePath("missing/dir/x.csv"), d, {}), NewMeasureFileError);
}

namespace {

// The fields of meas."MeasureExt" in the server's column order, with their types.
std::vector<FieldInfo> measureListFields() {
    // The order matters beyond looks: the question test below expects "TechBased" to be column 40,
    // so a field added or removed before it changes that number.
    const QStringList text{"MeasureID", "Version", "VersionSource", "Description", "SourceDesc",
                           "PA",        "Status",  "ReviewStatus",  "MeasType"};
    std::vector<FieldInfo> fields{{"Index", FieldType::Integer}};
    for (const QString& name : text)
        fields.push_back({name, FieldType::Text});
    fields.push_back({"StartDate", FieldType::Date});
    fields.push_back({"ExpiryDate", FieldType::Date});
    for (const char* name :
         {"MeasQualifierGroup", "EnergyImpactID", "EnImpCalcType", "IETableName", "ImpScaleBasis",
          "MeasCostID", "StdCostID", "EUL_ID", "RUL_ID", "MeasTechID", "StdTechID", "PreTechID", "BaseTechID",
          "MeasDesc", "StdDesc", "PreDesc", "MsrEULCode", "PreEULCode", "MsScaleBas"})
        fields.push_back({name, FieldType::Text});
    fields.push_back({"MsScaleVal", FieldType::Float});
    fields.push_back({"CdScaleBas", FieldType::Text});
    fields.push_back({"CdScaleVal", FieldType::Float});
    fields.push_back({"ExScaleBas", FieldType::Text});
    fields.push_back({"ExScaleVal", FieldType::Float});
    fields.push_back({"PreScaleVal", FieldType::Float});
    fields.push_back({"StdScaleVal", FieldType::Float});
    fields.push_back({"SupportedAppType", FieldType::Text});
    fields.push_back({"TechBased", FieldType::Boolean});
    for (const char* name :
         {"WeightGroupID", "MsrQualifier", "UseCategory", "UseSubCategory", "TechGroup", "TechType",
          "UseCatName", "UseSubCatName", "TechGroupName", "TechTypeName", "Comment", "ReviewComment"})
        fields.push_back({name, FieldType::Text});
    return fields;
}

} // namespace

// The line the wizard writes goes into the measure list by field name, whatever the column order
// of the list: every stored value where it belongs, the pre-existing technology also as the
// look-ups' "BaseTechID", and the row marked as a local measure.
TEST(NewMeasureFile, ReadsBackIntoTheMeasureListByFieldName) {
    // Numbers are compared as text further down, so the default locale is fixed for this test and
    // set back at its end.
    QLocale::setDefault(QLocale::c());
    QTemporaryDir dir;
    const QString path = dir.filePath("NewMsr_LED.CSV");
    NewMeasureDefinition d = ledFixture();
    // A line break inside the quotes: the data record spans two lines of the file and must still
    // be read as one. The quotes in it are doubled on writing and must come back single.
    d.description = "Three-lamp \"T8\", pre\r\nLED";
    ComputeAboveBaselineValues(d);
    const std::vector<FieldInfo> fields = measureListFields();
    QStringList names;
    for (const FieldInfo& f : fields)
        names << f.name;
    SaveNewMeasure(path, d, names);

    DataSet list;
    list.openRows(fields, {});
    QStringList asked;
    // The layout made from the list's fields places values by name, unlike the plain count used
    // above. The handler records any question and answers no; a line written by the wizard must
    // not lead to one.
    const LocalImportSummary summary =
        ImportLocalCSV(path, list, LocalMeasureLayout(fields), {[&asked](const QString& q) {
                           asked << q;
                           return false;
                       }},
                       {});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" / ").toStdString();
    EXPECT_EQ(summary, (LocalImportSummary{1, 3, 0, 1, false}));
    ASSERT_EQ(list.recordCount(), 1);
    // Some values differ from the written line: "TRUE" reads back as "True" through the Boolean
    // field, and the status becomes "LocalMeasure" although the line says "Proposed".
    const QHash<QString, QString> expected{
        {"Index", "1"},
        {"MeasureID", "Com-Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-33W"},
        {"Description", "Three-lamp \"T8\", pre\r\nLED"},
        {"Version", "TARN2019"},
        {"VersionSource", "TARN2019 update"},
        {"SourceDesc", "Proposed New Measure"},
        {"SupportedAppType", "ErRobNc"},
        {"EnergyImpactID", "LtgFix-Int"},
        {"MeasType", "TARN"},
        {"EnImpCalcType", "Scale-DirectIE"},
        {"ImpScaleBasis", "Delta"},
        {"StdScaleVal", "26"},
        {"PreScaleVal", "55"},
        {"WeightGroupID", "WG1"},
        {"IETableName", "IE_Ltg"},
        {"TechBased", "True"},
        {"PA", "Any"},
        {"UseCategory", "Lighting"},
        {"UseSubCategory", "IntLtg"},
        {"TechGroup", "Ltg_Int"},
        {"TechType", "LED_Fix"},
        {"MeasCostID", "LED-Trf-Cost"},
        {"StdCostID", ""},
        {"EUL_ID", "Ltg-LED"},
        {"RUL_ID", "Ltg-FL"},
        {"PreDesc", "Three-lamp T8; pre"},
        {"StdDesc", "Two-lamp T8 fixture, 59 W; code"},
        {"MeasDesc", "LED troffer 2x4, 33 W"},
        {"PreTechID", "FL-T8-3L-4ft-88W"},
        {"BaseTechID", "FL-T8-3L-4ft-88W"},
        {"StdTechID", "FL-T8-2L-4ft-59W"},
        {"MeasTechID", "LED-Troffer-2x4-33W"},
        {"Status", "LocalMeasure"},
        // Beyond the stored values, or written nowhere.
        {"ReviewStatus", ""},
        {"MeasQualifierGroup", ""},
        {"Comment", ""},
        {"StartDate", ""},
        {"MsrEULCode", ""},
    };
    // The order of a QHash is not fixed, so each check names its field on failure.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(list.asString(0, list.fieldIndex(it.key())), it.value()) << it.key().toStdString();
    // The empty text written for this position becomes NULL in the list, which the comparison by
    // text alone could not show.
    EXPECT_TRUE(list.field("StdCostID").isNull(0));
    QLocale::setDefault(QLocale::system());
}

// A bad Boolean in the measure list names the column of the list's field, counted from 1.
TEST(NewMeasureFile, QuestionsNameTheListsColumn) {
    const std::vector<FieldInfo> fields = measureListFields();
    QStringList positions;
    // Position 23 goes to "TechBased" and holds a text that is no Boolean. The line stops at
    // position 39, and the record is taken in all the same.
    for (int p = 1; p <= 39; ++p)
        positions << (p == 23 ? QString("\"ja\",") : QString("\"x\","));
    DataSet list;
    list.openRows(fields, {});
    QStringList asked;
    ImportLocalLines({positions.join(QString())}, list, LocalMeasureLayout(fields),
                     {[&asked](const QString& q) {
                         asked << q;
                         return false;
                     }},
                     {});
    // The question speaks of column 40, the place of "TechBased" in the list, and not of position
    // 23 in the line. Answering no stores False.
    EXPECT_EQ(asked, QStringList{BooleanDefaultQuestion(40)});
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.asString(0, list.fieldIndex("TechBased")), QString("False"));
}

namespace {

// The measure panel of a BaseRatio chiller measure without a pre-existing technology.
MeasurePanel chillerPanel() {
    // Here "na" stands for a value the measure does not have. The code scale of 12.00 agrees with
    // the technologies: a 300 ton measure and a ratio of 1.04 give 300 x (1.04 - 1) = 12.
    MeasurePanel p;
    p.techBased = true;
    p.measureId.text = "CCHILL-001";
    p.description.text = "Centrifugal chiller 300 tons";
    p.source.text = "ExAnte2021 update";
    p.sat.text = "RobNc";
    p.qualVersion.text = "ExAnte2021";
    p.qualifierGroup.text = "None";
    p.preDesc.text = "na";
    p.stdDesc.text = "Code chiller; T24";
    p.measDesc.text = "Chiller 0.50 kW/ton";
    p.enImpCalcType.text = "Scaled";
    p.energyImpactId.text = "Chill-Cent";
    p.scaleBasis = "BaseRatio";
    p.codeStdScale.text = "12.00";
    p.preScale.text = "0.00";
    p.weightGroup.text = "na";
    p.ieTable.text = "na";
    p.tech.msrTechId.text = "Chill-Cent-300T-050";
    p.tech.stdTechId.text = "Chill-Code-Ratio";
    p.tech.preTechId.text = "na";
    p.tech.msrEulCode = "HVAC-Chlr";
    p.tech.preEulCode = "na";
    p.tech.msScaleBas = "Tons";
    p.tech.msScaleVal = "300";
    p.tech.cdScaleBas = "BaseRatio";
    p.tech.cdScaleVal = "1.04";
    return p;
}

} // namespace

// The start of the wizard from a BaseRatio measure without a pre-existing technology: that row
// keeps what an earlier run left; the line then written is spelled out by hand.
TEST(NewMeasureStart, FromTheMeasurePanelOfABaseRatioMeasure) {
    // The panel does not carry the sector or the class codes and names, so they come from the
    // record of the measure list.
    const auto row = vanto::test::Rows({"Sector", "UseCategory", "UseSubCategory", "TechGroup", "TechType",
                                        "UseCatName", "UseSubCatName", "TechGroupName", "TechTypeName"},
                                       {{"Com", "HVAC", "SpaceCool", "HVAC_Eq", "Chiller", "HVAC",
                                         "Space Cooling", "HVAC Equipment", "Chillers"}});
    // Stands for what an earlier run left in the wizard. The checks below show which of these
    // values last: the pre-existing description and the typed cost ID stay, while the comment is
    // cleared.
    NewMeasureDefinition previous;
    previous.preExisting = tech("", "Old pre description", "5", "Tons", false);
    previous.measureCostId = "Cost-Typed";
    previous.comment = "old comment";
    NewMeasureDefinition d = NewMeasureFromPanel(chillerPanel(), RowReader(*row), "12/31/2026", previous);
    EXPECT_EQ(d.measureId, QString("CCHILL-001-NewMsr"));
    EXPECT_EQ(d.description, QString("Old Measure Description = Centrifugal chiller 300 tons"));
    EXPECT_EQ(d.comment, QString());
    EXPECT_EQ(d.pa, QString("Any"));
    // The panel's "na" becomes an empty weight group. The RUL ID below is emptied in the same way,
    // from the "na" of the pre-existing EUL code.
    EXPECT_EQ(d.weightGroupId, QString());
    EXPECT_EQ(d.preExisting.description, QString("Old pre description"));
    EXPECT_EQ(d.preExisting.id, QString());
    EXPECT_FALSE(d.preExisting.linked);
    EXPECT_EQ(d.rulId, QString());
    EXPECT_EQ(d.codeStandard.id, QString("Chill-Code-Ratio"));
    EXPECT_TRUE(d.codeStandard.linked);
    EXPECT_EQ(d.measureCostId, QString("Cost-Typed"));
    EXPECT_EQ(NewMeasureClassNamesOf(RowReader(*row)),
              (NewMeasureClassNames{"HVAC", "Space Cooling", "HVAC Equipment", "Chillers"}));
    // The two underscores in a row are expected. The pre-existing technology is still the
    // baseline, since its scale value is not "0", but its ID is blank.
    EXPECT_EQ(SuggestedMeasureId(d), QString("Com-HVAC-SpaceCool__Chill-Cent-300T-050"));

    d.preExisting = tech(kTechnologyNotUsed, "Not Used", "0", "Tons", false);
    // The baseline is the code/standard technology now: a pre-existing scale value of "0".
    EXPECT_EQ(SuggestedMeasureId(d), QString("Com-HVAC-SpaceCool_Chill-Code-Ratio_Chill-Cent-300T-050"));
    EXPECT_EQ(SuggestedDescription(d), QString("Code chiller ==> Chiller 0.50 kW/ton"));
    d.measureId = SuggestedMeasureId(d);
    d.comment = "Chiller of 300 tons";
    // The code/standard value is 300 x 0.04 = 12, written without decimals. The pre-existing value
    // of "0" gives "na" and no message.
    EXPECT_TRUE(ComputeAboveBaselineValues(d).isEmpty());
    // Position 23 is TRUE although the pre-existing technology is not linked, because "Not Used"
    // counts as linked. Unlike the weight group, the "na" of the IE table at position 22 is kept
    // as it stands.
    const QString expected =
        R"("1","Com-HVAC-SpaceCool_Chill-Code-Ratio_Chill-Cent-300T-050",)"
        R"("Old Measure Description = Centrifugal chiller 300 tons","ExAnte2021","ExAnte2021 update",)"
        R"("12/31/2026","Proposed New Measure",,,,,"RobNc","Chill-Cent","TARN","Scaled","BaseRatio","12","na",)"
        R"("FALSE","","FALSE","na","TRUE","Com","Any","HVAC","SpaceCool","HVAC_Eq","Chiller","Cost-Typed","",)"
        R"("HVAC-Chlr","","Not Used","Code chiller; T24","Chiller 0.50 kW/ton","Not Used","Chill-Code-Ratio",)"
        R"("Chill-Cent-300T-050","","None",,,,,,,,,,,,,,,"Standard","1/1/2013","1/1/2020","Proposed","Review",)"
        R"("Chiller of 300 tons",)";
    EXPECT_EQ(NewMeasureDataLine(d), expected);
}

TEST(NewMeasureTechnologies, RefusalsQuestionAndCodeTechnologies) {
    // Without a value the choice is accepted; otherwise the text is the message for the user. The
    // group codes are compared, while the message shows the group's name.
    EXPECT_EQ(
        TechnologySelectionRefusal(TechnologyRole::CodeStandard, "Ltg_Ext", "Ltg_Int", "Interior Lighting",
                                   "none"),
        std::optional<QString>("The new technology must be in the same technology group as the orginal "
                               "measure.\n\nSelect a technology from the \"Interior Lighting\" technology "
                               "group."));
    // An unknown group of the new measure refuses nothing.
    EXPECT_EQ(TechnologySelectionRefusal(TechnologyRole::Measure, "Ltg_Ext", "", "", "none"), std::nullopt);
    // With the groups equal, the last argument decides: a technology marked "PreExist" cannot be
    // the measure, and one marked "Measure" cannot be the pre-existing one.
    EXPECT_EQ(TechnologySelectionRefusal(TechnologyRole::Measure, "Ltg_Int", "Ltg_Int", "x", "PreExist"),
              std::optional<QString>("The selected technology cannot be used as a measure technology."));
    EXPECT_EQ(TechnologySelectionRefusal(TechnologyRole::PreExisting, "Ltg_Int", "Ltg_Int", "x", "Measure"),
              std::optional<QString>("The selected technology cannot be used as a pre-existing technology."));
    // The code/standard role accepts a "PreExist" technology, and so does the pre-existing role
    // itself.
    EXPECT_EQ(TechnologySelectionRefusal(TechnologyRole::CodeStandard, "Ltg_Int", "Ltg_Int", "x", "PreExist"),
              std::nullopt);
    EXPECT_EQ(TechnologySelectionRefusal(TechnologyRole::PreExisting, "Ltg_Int", "Ltg_Int", "x", "PreExist"),
              std::nullopt);
    EXPECT_EQ(UseTechnologyQuestion("LED-A19-09W", TechnologyRole::CodeStandard),
              QString("Use LED-A19-09W as the Code/Standard technology in the new measure definition?"));
    EXPECT_EQ(UseTechnologyQuestion("T", TechnologyRole::PreExisting),
              QString("Use T as the Pre-existing technology in the new measure definition?"));

    // The code technology of the starting measure goes last, with its own remark in brackets in
    // place of a sector. With "na" there is none to add, and the list ends with the entries found.
    EXPECT_EQ(
        CodeTechnologyEntries({{"Hal-A19-43W", "Residential"}, {"CFL-13W", "Commercial"}}, "Hal-A19-29W"),
        std::optional<QStringList>(QStringList{"Hal-A19-43W (Residential)", "CFL-13W (Commercial)",
                                               "Hal-A19-29W (Starting Measure Code Technology)"}));
    EXPECT_EQ(CodeTechnologyEntries({{"Hal-A19-43W", "Residential"}}, "na"),
              std::optional<QStringList>(QStringList{"Hal-A19-43W (Residential)"}));
    EXPECT_EQ(CodeTechnologyEntries({{"abc", "short"}}, "X"), std::nullopt);
    // With no entries found there is no list at all, not one holding just the starting measure's
    // technology.
    EXPECT_EQ(CodeTechnologyEntries({}, "X"), std::nullopt);
    // The way back from a list entry to its ID: the text in brackets and the blank before it are
    // dropped.
    EXPECT_EQ(CodeTechnologyId("Hal-A19-43W (Residential)"), QString("Hal-A19-43W"));
}

TEST(NewMeasureLabels, MarkersAndTheSaveButton) {
    // Marking a caption that is already marked leaves it alone, so a step may be flagged
    // repeatedly without piling up markers.
    EXPECT_EQ(MarkedCaption("Technology Specifications"),
              QString("Technology Specifications (action required)"));
    EXPECT_EQ(MarkedCaption("Technology Specifications (action required)"),
              QString("Technology Specifications (action required)"));
    EXPECT_EQ(ClearedCaption("Review Other Measure data (action required)"),
              QString("Review Other Measure data"));
    // Only the marker and the single blank before it are removed. The caption's own blanks,
    // leading and trailing, stay.
    EXPECT_EQ(ClearedCaption(" Possible Code Technologies:  (action required)"),
              QString(" Possible Code Technologies: "));
    // The captions themselves carry the state: one remaining marker is enough to block saving.
    EXPECT_TRUE(SaveAllowed({"Technology Specifications", "Review Other Measure data"}));
    EXPECT_FALSE(SaveAllowed({"Technology Specifications", "Review Other Measure data (action required)"}));
}

// menSelectMsrTechClick's filling: the role's values from the row, the type taken over when it
// differs, and the suggestions from the technologies now held.
TEST(NewMeasureTechnologies, APickFillsItsRoleAndTheSuggestions) {
    NewMeasureDefinition d = ledFixture();
    TechnologyPick pick;
    pick.role = TechnologyRole::Measure;
    pick.techId = "LED-Troffer-2x4-25W";
    pick.description = "LED troffer 2x4, 25 W; dimmable";
    pick.basis = "Watts";
    pick.scaleValue = "25";
    pick.groupCode = "Ltg_Int";
    pick.typeCode = "LED_Fix";
    pick.typeDesc = "LED fixtures";
    // The first flag tells that the technology changed, the second that the type did. The type
    // code equals the one already held, so only the first is set. The suggested description again
    // stops at the semicolon.
    EXPECT_EQ(ApplyTechnologyPick(d, pick), (TechnologyPickChange{true, false}));
    EXPECT_EQ(d.measure.id, QString("LED-Troffer-2x4-25W"));
    EXPECT_EQ(d.measure.scaleValue, QString("25"));
    EXPECT_EQ(d.measureId, QString("Com-Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-25W"));
    EXPECT_EQ(d.description, QString("Three-lamp T8 ==> LED troffer 2x4, 25 W"));
    EXPECT_EQ(d.techType, QString("LED_Fix"));

    // The same technology again changes nothing but the suggestions.
    d.measureId = "typed";
    // The typed ID is overwritten even though nothing changed: every pick writes the suggestions
    // anew.
    EXPECT_EQ(ApplyTechnologyPick(d, pick), (TechnologyPickChange{false, false}));
    EXPECT_EQ(d.measureId, QString("Com-Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-25W"));

    // A code/standard technology of another type: the type follows, "NULL" for an unknown code.
    pick.role = TechnologyRole::CodeStandard;
    // The pick is reused, so its basis and group code are still those of the measure technology
    // picked above.
    pick.techId = "FL-T5-2L-4ft-56W";
    pick.description = "Two-lamp T5";
    pick.scaleValue = "56";
    pick.typeCode = "FL_Fix";
    pick.typeDesc = "Fluorescent fixtures";
    EXPECT_EQ(ApplyTechnologyPick(d, pick), (TechnologyPickChange{true, true}));
    EXPECT_EQ(d.codeStandard.description, QString("Two-lamp T5"));
    EXPECT_EQ(d.techType, QString("FL_Fix"));
    // The display name of the type moves along with its code; otherwise the two would describe
    // different types.
    EXPECT_EQ(d.names.techType, QString("Fluorescent fixtures"));
    pick.techId = "X-1";
    pick.typeCode.clear();
    EXPECT_TRUE(ApplyTechnologyPick(d, pick).type);
    EXPECT_EQ(d.techType, QString("NULL"));
    // The pre-existing baseline ("88", not "0") still leads the suggested ID.
    EXPECT_EQ(d.measureId, QString("Com-Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-25W"));
}

// Without a sector the suggested ID begins with the use category, never with "-".
TEST(NewMeasureSuggestions, WithoutASectorNoLeadingDash) {
    NewMeasureDefinition d = ledFixture();
    d.sector.clear();
    EXPECT_EQ(SuggestedMeasureId(d), QString("Lighting-IntLtg_FL-T8-3L-4ft-88W_LED-Troffer-2x4-33W"));
}

TEST(NewMeasureTechnologies, FindButtonsAndStatements) {
    NewMeasureDefinition d = ledFixture();
    // Leading blanks are trimmed from the ID before it is used for the search.
    d.codeStandard.id = "  FL-T8-2L-4ft-59W";
    d.preExisting.id = "na";
    EXPECT_EQ(FindButtonTechnology(d, TechnologyRole::CodeStandard), QString("FL-T8-2L-4ft-59W"));
    // A role whose ID is "na" has nothing to find, so the search starts from the measure
    // technology instead.
    EXPECT_EQ(FindButtonTechnology(d, TechnologyRole::PreExisting), QString("LED-Troffer-2x4-33W"));
    EXPECT_EQ(FindButtonTechnology(d, TechnologyRole::Measure), QString("LED-Troffer-2x4-33W"));

    // The ID travels as a bound parameter: its quote appears in the parameter list unchanged and
    // never in the SQL text.
    const StatementText codes = CodeTechnologiesStatement("LED'; DROP");
    EXPECT_EQ(codes.sql(), QString("Select * from tech.\"CodeLtgTech\" WHERE \"TechID\" =$1"));
    EXPECT_EQ(codes.paramValues(), QVariantList{QString("LED'; DROP")});
    const StatementText sector = MeasureSectorStatement("C-1");
    EXPECT_EQ(sector.sql(),
              QString("SELECT DISTINCT \"Sector\" FROM exante.\"MeasureCost\"\n"
                      "WHERE \"MeasCostID\" = $1 AND \"Sector\" IS NOT NULL AND \"Index\" <> 0"));
    EXPECT_EQ(sector.paramValues(), QVariantList{QString("C-1")});
}

// The row's own sector comes first; a measure without a cost ID has none, and neither asks the
// server (the connection here was never opened).
TEST(NewMeasureStart, SectorWithoutTheServer) {
    Connection never;
    const auto withSector = vanto::test::Rows({"Sector", "MeasCostID"}, {{"Res", "C-1"}});
    EXPECT_EQ(LookUpMeasureSector(never, RowReader(*withSector)), QString("Res"));
    // This row has no sector column at all, so the look-up has to cope with a missing field as
    // well as with an empty cost ID.
    const auto noCost = vanto::test::Rows({"MeasureID", "MeasCostID"}, {{"M-1", ""}});
    EXPECT_EQ(LookUpMeasureSector(never, RowReader(*noCost)), QString());
}
