#include "authoring/local_csv_reader.h"
#include "authoring/new_measure.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

WizardTechnology tech(const QString& id, const QString& description, const QString& value,
                      const QString& basis, bool linked = true) {
    return {id, description, value, basis, linked};
}

// A definition as the wizard would hold it for an LED fixture measure.
NewMeasureDefinition ledFixture() {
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
    d.comment = "Scaled from CLEDIE-001; \"quoted\", with comma";
    d.measure = tech("LED-Troffer-2x4-33W", "LED troffer 2x4, 33 W", "33", "Watts");
    d.codeStandard = tech("FL-T8-2L-4ft-59W", "Two-lamp T8 fixture, 59 W; code", "59", "Watts");
    d.preExisting = tech("FL-T8-3L-4ft-88W", "Three-lamp T8; pre", "88", "Watts");
    return d;
}

} // namespace

TEST(NewMeasureSuggestions, FromTheBaselineAndTheMeasureTechnology) {
    NewMeasureDefinition d = ledFixture();
    d.preExisting.id = "FL-T8-3L;old";
    EXPECT_EQ(SuggestedMeasureId(d), QString("Com-Lighting-IntLtg_FL-T8-3L_LED-Troffer-2x4-33W"));
    EXPECT_EQ(SuggestedDescription(d), QString("Three-lamp T8 ==> LED troffer 2x4, 33 W"));
    // A pre-existing scale value of exactly "0": the code/standard technology is the baseline.
    d.preExisting.scaleValue = "0";
    EXPECT_EQ(SuggestedMeasureId(d), QString("Com-Lighting-IntLtg_FL-T8-2L-4ft-59W_LED-Troffer-2x4-33W"));
    EXPECT_EQ(SuggestedDescription(d), QString("Two-lamp T8 fixture, 59 W ==> LED troffer 2x4, 33 W"));
    EXPECT_TRUE(SuggestionLinked(d));
    d.codeStandard.linked = false;
    EXPECT_FALSE(SuggestionLinked(d));
    d.preExisting.scaleValue = "0.0"; // not exactly "0"
    EXPECT_TRUE(SuggestionLinked(d));
}

TEST(NewMeasureScaleValues, TypedValuesAndTheValuesAboveTheBaselines) {
    EXPECT_EQ(AcceptedScaleValue("12.345"),
              std::optional<QString>("12.34")); // 12.345 is 12.3449... in binary
    EXPECT_EQ(AcceptedScaleValue("12.5"), std::optional<QString>("12.5"));
    EXPECT_EQ(AcceptedScaleValue("7.129"), std::optional<QString>("7.13"));
    EXPECT_EQ(AcceptedScaleValue("40"), std::optional<QString>("40"));
    EXPECT_EQ(AcceptedScaleValue("12,5"), std::nullopt);
    EXPECT_EQ(AcceptedScaleValue("lots"), std::nullopt);
    EXPECT_EQ(NotANumberMessage("lots"),
              QString("The value entered: \"lots\" is not a number.  Please re-enter."));

    const WizardTechnology measure = tech("M", "", "33", "Watts");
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
    EXPECT_EQ(AboveBaselineValue(tech("M", "", "0", "Watts"), tech("P", "", "88", "Watts"),
                                 BaselineRole::PreExisting),
              (AboveBaseline{"na", ""}));

    NewMeasureDefinition d = ledFixture();
    EXPECT_TRUE(ComputeAboveBaselineValues(d).isEmpty());
    EXPECT_EQ(d.abovePreValue, QString("55"));
    EXPECT_EQ(d.aboveCodeValue, QString("26"));
}

// The 61 positions written out by hand for the LED fixture definition.
TEST(NewMeasureDataLine, SixtyOnePositionsInOrder) {
    NewMeasureDefinition d = ledFixture();
    ComputeAboveBaselineValues(d);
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
    EXPECT_EQ(NewMeasurePositions(d)[22], std::optional<QString>("TRUE"));
    d.codeStandard.linked = false;
    EXPECT_EQ(NewMeasurePositions(d)[22], std::optional<QString>("FALSE"));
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
    SaveNewMeasure(path, d, {"Index", "MeasureID"});
    d.measureId = "Second";
    SaveNewMeasure(path, d, {"Index", "MeasureID"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 6); // three comment lines, two data lines, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], QString("! New Measure Definition created using VANTO"));
    EXPECT_EQ(lines[1], QString("! "));
    EXPECT_EQ(lines[2], QString(R"(!"Index","MeasureID",)"));
    EXPECT_TRUE(lines[4].startsWith(R"("1","Second",)"));
    EXPECT_TRUE(lines[5].isEmpty());

    std::vector<FieldInfo> fields;
    for (int i = 0; i < kLocalMeasurePositions; ++i)
        fields.push_back({QString("P%1").arg(i + 1), FieldType::Text});
    DataSet read;
    read.openRows(fields, {});
    const LocalImportSummary summary = ImportLocalCSV(path, read, kLocalMeasurePositions, {}, {});
    EXPECT_EQ(summary.linesSkipped, 3);
    ASSERT_EQ(read.recordCount(), 2);
    const std::vector<std::optional<QString>> positions = NewMeasurePositions(d);
    for (int c = 0; c < kLocalMeasurePositions; ++c)
        EXPECT_EQ(read.asString(1, c), positions[static_cast<std::size_t>(c)].value_or(QString())) << c + 1;

    EXPECT_THROW(SaveNewMeasure(dir.filePath("missing/dir/x.csv"), d, {}), NewMeasureFileError);
}
