/*
 * Checks how a measure record becomes the values on the measure panel and how its qualifier is
 * picked. measurePanelFor combines the measure, the qualifier records, the preferred qualifiers
 * and the AddMeasure option; applyQualifier then updates a finished panel for another qualifier,
 * and impactRequestFor turns a panel into a request for impacts. The helpers build small data sets
 * from a default measure plus the values a test needs. Later tests call the rules for preferences,
 * periods, groups and application codes directly.
 */
#include "model/supported_applications.h"
#include "model/measure_panel.h"
#include "model/measure_qualifiers.h"
#include "model/selection_options.h"
#include "unit/test_measure_rows.h"

#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

FieldSpec MeasureFields() {
    FieldSpec spec = TextFields({"MeasureID",
                                 "Description",
                                 "Status",
                                 "ReviewComment",
                                 "Comment",
                                 "PA",
                                 "Version",
                                 "VersionSource",
                                 "SourceDesc",
                                 "SupportedAppType",
                                 "MeasQualifierGroup",
                                 "PreDesc",
                                 "StdDesc",
                                 "MeasDesc",
                                 "EUL_ID",
                                 "RUL_ID",
                                 "MeasCostID",
                                 "StdCostID",
                                 "EnImpCalcType",
                                 "EnergyImpactID",
                                 "MeasTechID",
                                 "PreTechID",
                                 "StdTechID",
                                 "MsrEULCode",
                                 "PreEULCode",
                                 "MsScaleBas",
                                 "ExScaleBas",
                                 "CdScaleBas",
                                 "ImpScaleBasis",
                                 "WeightGroupID",
                                 "IETableName"});
    // These fields are typed so that flags, dates and numbers, and their null values, do not reach
    // the panel as strings.
    spec.emplace_back("TechBased", FieldType::Boolean);
    spec.emplace_back("StartDate", FieldType::Date);
    spec.emplace_back("ExpiryDate", FieldType::Date);
    for (const char* f : {"MsScaleVal", "ExScaleVal", "CdScaleVal", "StdScaleVal", "PreScaleVal"})
        spec.emplace_back(f, FieldType::Float);
    return spec;
}

FieldSpec QualifierFields() {
    FieldSpec spec = TextFields({"MeasQualifierGroup", "MeasQualifier", "EnergyImpactID", "MeasOption",
                                 "Version", "MeasQualifierDesc"});
    spec.emplace_back("StartDate", FieldType::Date);
    spec.emplace_back("ExpiryDate", FieldType::Date);
    spec.emplace_back("Order", FieldType::Integer);
    return spec;
}

// Impact ID, version and description are derived from the name, so an expected text such as Q2-EI
// tells which qualifier was used. An invalid expiry date means open-ended, and a missing option is
// stored as null, not as an empty text.
QVariantMap Qual(const char* group, const char* name, QDate start, QDate expiry, int order,
                 const char* option = nullptr) {
    return {{"MeasQualifierGroup", group},
            {"MeasQualifier", name},
            {"EnergyImpactID", QString(name) + "-EI"},
            {"Version", QString(name) + "-V"},
            {"MeasQualifierDesc", QString("about ") + name},
            {"StartDate", start},
            {"ExpiryDate", expiry},
            {"Order", order},
            {"MeasOption", option ? QVariant(option) : QVariant()}};
}

// Group G: Q1 2013-2016, Q2 from 2017, Q3 from 2015; group LATE: one qualifier from 2021.
std::unique_ptr<DataSet> Qualifiers() {
    return RowsOf(QualifierFields(),
                  {Qual("G", "Q1", {2013, 1, 1}, {2016, 12, 31}, 1, "Tier1"),
                   Qual("G", "Q2", {2017, 1, 1}, {}, 2, "Tier1"),
                   Qual("G", "Q3", {2015, 1, 1}, {}, 3, "Tier2"), Qual("LATE", "L1", {2021, 1, 1}, {}, 1),
                   Qual("ONE", "Only", {2013, 1, 1}, {}, 1)});
}

// Given values replace the defaults or are added to them. There is no default ExpiryDate, so a
// measure is open-ended unless a test sets one.
QVariantMap Measure(QVariantMap values) {
    QVariantMap row{
        {"MeasureID", "M-001"},           {"Version", "TARN2019"},       {"PA", "Any"},
        {"StartDate", QDate(2013, 1, 1)}, {"EnImpCalcType", "Standard"}, {"EnergyImpactID", "M-001"},
        {"MeasQualifierGroup", "None"},   {"TechBased", false}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[it.key()] = it.value();
    return row;
}

MeasurePanel PanelOf(const QVariantMap& measure, const PreferredQualifiers& preferred = {},
                     bool addMeasure = true) {
    // Both data sets end with this function, so the returned panel must hold its own values and
    // not refer to them.
    const auto measures = RowsOf(MeasureFields(), {measure});
    const auto qualifiers = Qualifiers();
    return measurePanelFor(*measures, *qualifiers, preferred, addMeasure);
}

// The last three arguments fill MsScaleVal, CdScaleVal and ExScaleVal; a null ex also empties
// PreTechID. StdScaleVal 7 and PreScaleVal 8 differ from every computed result below, so 7.00 and
// 8.00 on a panel show that the record's own values were taken.
QVariantMap TechMeasure(const char* calcType, const char* basis, QVariant ms, QVariant cd, QVariant ex) {
    return Measure({{"TechBased", true},
                    {"EnImpCalcType", calcType},
                    {"ImpScaleBasis", basis},
                    {"MeasTechID", "TECH-M"},
                    {"StdTechID", "TECH-S"},
                    {"PreTechID", ex.isNull() ? "" : "TECH-P"},
                    {"MsScaleBas", "Watts"},
                    {"CdScaleBas", "Watts"},
                    {"ExScaleBas", "Watts"},
                    {"MsScaleVal", ms},
                    {"CdScaleVal", cd},
                    {"ExScaleVal", ex},
                    {"StdScaleVal", 7.0},
                    {"PreScaleVal", 8.0}});
}

struct ScaleCase {
    const char* name;
    QVariantMap measure;
    QString basis;
    QString codeStd;
    QString pre;
    bool createScaled;
};

TEST(MeasurePanel, ScaleValuesByBasis) {
    // Delta gives 43 - 9 = 34 and 60 - 9 = 51, BaseRatio 100 x (1.2 - 1) = 20 and 100 x (1.3 - 1)
    // = 30, and the Ratio basis shows -1 for both. Without an ExScaleVal the second value is 0.00,
    // while the first is still 43 - 12 = 31. The last flag needs a scaled type and a
    // technology-based measure together.
    const ScaleCase cases[] = {
        {"Delta: baseline minus measure", TechMeasure("Scaled", "Delta", 9.0, 43.0, 60.0), "Delta", "34.00",
         "51.00", true},
        {"BaseRatio: measure x (baseline - 1)", TechMeasure("Scaled", "BaseRatio", 100.0, 1.2, 1.3),
         "BaseRatio", "20.00", "30.00", true},
        {"any other basis", TechMeasure("ScaledDirectIE", "Ratio", 100.0, 1.2, 1.3), "Ratio", "-1.00",
         "-1.00", true},
        {"a baseline that is not given is not a number",
         TechMeasure("Scaled", "Delta", 12.0, 43.0, QVariant()), "Delta", "31.00", "0.00", true},
        {"no scaling", TechMeasure("Standard", "Delta", 9.0, 43.0, 60.0), "none", "0.00", "0.00", false},
        {"not technology based: the record's own values",
         Measure({{"EnImpCalcType", "Scaled"},
                  {"ImpScaleBasis", "BaseRatio"},
                  {"StdScaleVal", 36.0},
                  {"PreScaleVal", 60.0}}),
         "BaseRatio", "36.00", "60.00", false},
        {"local measure: the record's own values",
         [] {
             // The status is all that differs from the first case, and it replaces 34 and 51 by
             // the record's 7 and 8.
             QVariantMap m = TechMeasure("Scaled", "Delta", 9.0, 43.0, 60.0);
             m["Status"] = "LocalMeasure";
             return m;
         }(),
         "Delta", "7.00", "8.00", true},
    };
    for (const ScaleCase& c : cases) {
        const MeasurePanel panel = PanelOf(c.measure);
        EXPECT_EQ(panel.scaleBasis, c.basis) << c.name;
        EXPECT_EQ(panel.codeStdScale.text, c.codeStd) << c.name;
        EXPECT_EQ(panel.preScale.text, c.pre) << c.name;
        EXPECT_EQ(panel.createScaledEnabled, c.createScaled) << c.name;
    }
}

TEST(MeasurePanel, ScaleHintsCarryEightDecimals) {
    const MeasurePanel panel = PanelOf(TechMeasure("Scaled", "BaseRatio", 100.0, 1.2, 1.3));
    EXPECT_EQ(panel.codeStdScale.hint, "20.00000000");
    // The number behind the text is not rounded to two decimals. 1.2 - 1 is not exact in binary,
    // so the expected value repeats the calculation.
    EXPECT_DOUBLE_EQ(panel.scale.codeStd, 100 * (1.2 - 1));
    EXPECT_FALSE(PanelOf(TechMeasure("Scaled", "Delta", 9.0, 43.0, 60.0), {}, false).createScaledEnabled)
        << "only with the AddMeasure program option";
}

TEST(MeasurePanel, TechnologyPanelOfADatabaseMeasure) {
    QVariantMap m = TechMeasure("Scaled", "Delta", 9.0, 43.0, QVariant());
    // The word NULL as text counts as no technology, as does the empty PreTechID that comes with a
    // null ExScaleVal.
    m["StdTechID"] = "NULL";
    m["MsrEULCode"] = "E-M";
    m["PreEULCode"] = "E-P";
    m["MeasCostID"] = "M-MC";
    m["StdCostID"] = "abc";
    const MeasurePanel panel = PanelOf(m);
    const TechnologyPanel& t = panel.tech;
    EXPECT_TRUE(t.enabled);
    EXPECT_FALSE(t.lookupVisible);
    // A DetailField is compared as a whole: text, hint and enabled flag.
    EXPECT_EQ(t.msrTechId, (DetailField{"TECH-M", "TECH-M", true}));
    EXPECT_EQ(t.preTechId, (DetailField{"na", "no Pre-Existing technology specified", true}));
    EXPECT_EQ(t.stdTechId, (DetailField{"na", "no Code/Standard technology specified", true}));
    EXPECT_EQ(t.msrEulCode, "E-M");
    EXPECT_EQ(t.preEulCode, "E-P");
    EXPECT_EQ(t.msScaleVal, "9");
    EXPECT_EQ(t.exScaleBas, "na");
    // A technology that is not given hides its scale values too: the record has 43 here, but the
    // panel shows na.
    EXPECT_EQ(t.cdScaleVal, "na");
    // Cost IDs longer than 3 characters replace "not available".
    EXPECT_EQ(t.msrCostId.text, "M-MC");
    // The text abc has exactly 3 characters and is not taken, while M-MC has 4 and is.
    EXPECT_EQ(t.stdCostId.text, "not available");
    EXPECT_EQ(panel.measCostId, (DetailField{"M-MC", "M-MC", true}));
}

TEST(MeasurePanel, TechnologyPanelOfLocalAndOfNonTechnologyMeasures) {
    QVariantMap local = TechMeasure("Standard", "", 9.0, 43.0, 60.0);
    local["Status"] = "LocalMeasure";
    local["MsrEULCode"] = "E-M";
    const TechnologyPanel l = PanelOf(local).tech;
    EXPECT_TRUE(l.lookupVisible);
    // The record holds E-M, but a local measure does not show it.
    EXPECT_EQ(l.msrEulCode, "");
    EXPECT_EQ(l.msScaleVal, "na") << "no scaling";
    // With a scaled type the field is left empty instead of na, though the record still holds 9.
    local["EnImpCalcType"] = "Scaled";
    EXPECT_EQ(PanelOf(local).tech.msScaleVal, "") << "emptied for the look-up";

    const TechnologyPanel n = PanelOf(Measure({{"MeasCostID", "M-MC"}})).tech;
    EXPECT_FALSE(n.enabled);
    EXPECT_FALSE(n.lookupVisible);
    // The measure's own cost ID below is the exception to na. The standard cost ID reads na here,
    // not the "not available" seen on an enabled technology panel.
    for (const QString& text : {n.msrTechId.text, n.preTechId.text, n.stdTechId.text, n.msrEulCode,
                                n.msScaleVal, n.cdScaleBas, n.exScaleVal, n.stdCostId.text})
        EXPECT_EQ(text, "na");
    EXPECT_EQ(n.msrCostId.text, "M-MC");
}

TEST(MeasurePanel, WeightGroupAndInteractiveEffectsTable) {
    struct Case {
        const char* calcType;
        const char* weightGroup;
        QString shownGroup;
        QString shownTable;
    } cases[] = {{"DirectIE", "", "na", "IE_Ltg_Com"},
                 {"ScaledDirectIE", "ComBldgAvg", "ComBldgAvg", "IE_Ltg_Com"},
                 {"Standard", nullptr, "na", "na"}};
    // An empty and a null weight group both show as na. The table name is the same in all three
    // cases, yet the Standard type shows na for it: the name appears for the two DirectIE types.
    for (const Case& c : cases) {
        const MeasurePanel panel =
            PanelOf(Measure({{"EnImpCalcType", c.calcType},
                             {"WeightGroupID", c.weightGroup ? QVariant(c.weightGroup) : QVariant()},
                             {"IETableName", "IE_Ltg_Com"}}));
        EXPECT_EQ(panel.weightGroup.text, c.shownGroup) << c.calcType;
        EXPECT_EQ(panel.ieTable.text, c.shownTable) << c.calcType;
    }
}

TEST(MeasurePanel, MeasureWithoutQualifierGroup) {
    // An empty group is treated like None. The box is hidden but still lists None, and with no
    // qualifier to supply them, impact ID and version come from the measure itself.
    for (const QVariant& group : {QVariant("None"), QVariant("")}) {
        const MeasurePanel panel = PanelOf(Measure({{"MeasQualifierGroup", group}}));
        const QualifierBox& box = panel.qualifiers;
        EXPECT_FALSE(box.visible);
        EXPECT_EQ(box.items, QStringList{"None"});
        EXPECT_EQ(box.stripLabel, kNoQualifierStripLabel);
        EXPECT_EQ(box.qualifier, (DetailField{"None", kNoQualifierHint, false}));
        EXPECT_EQ(box.versionLabel, "Version:");
        EXPECT_EQ(box.versionHint, "");
        EXPECT_FALSE(box.loadImpactsVisible);
        EXPECT_EQ(panel.qualifierGroup, (DetailField{"None", "", false}));
        EXPECT_EQ(panel.energyImpactId.text, "M-001");
        EXPECT_EQ(panel.qualVersion.text, "TARN2019");
    }
}

TEST(MeasurePanel, QualifierBoxListsTheQualifiersOverlappingTheMeasure) {
    struct Case {
        const char* name;
        const char* group;
        QDate measureStart;
        QDate measureExpiry;
        QStringList items;
    } cases[] = {
        {"open-ended measure", "G", {2013, 1, 1}, {}, {"Q1", "Q2", "Q3"}},
        {"measure expiring before Q2 starts", "G", {2013, 1, 1}, {2016, 6, 30}, {"Q1", "Q3"}},
        {"measure starting after Q1 expired", "G", {2017, 1, 1}, {}, {"Q2", "Q3"}},
        {"open qualifier and open measure overlap", "LATE", {2019, 1, 1}, {}, {"L1"}},
        {"lower-case none is a group of its own", "none", {2013, 1, 1}, {}, {}},
    };
    // Q2 starts on 2017-01-01, after the measure that expires on 2016-06-30, and drops out; Q1
    // expires on 2016-12-31, one day before the measure that starts in 2017. The group none has no
    // qualifiers, but its box stays visible, unlike that of None. Loading impacts is offered from
    // two qualifiers up.
    for (const Case& c : cases) {
        const MeasurePanel panel = PanelOf(Measure({{"MeasQualifierGroup", c.group},
                                                    {"StartDate", c.measureStart},
                                                    {"ExpiryDate", c.measureExpiry}}));
        const QualifierBox& box = panel.qualifiers;
        EXPECT_TRUE(box.visible) << c.name;
        EXPECT_EQ(box.items, c.items) << c.name;
        EXPECT_EQ(box.loadImpactsVisible, c.items.size() > 1) << c.name;
        EXPECT_EQ(box.stripLabel, kQualifierStripLabel);
        EXPECT_EQ(box.versionLabel, "Qual Ver:");
        EXPECT_EQ(box.versionHint, kQualifierVersionHint);
        EXPECT_TRUE(panel.qualifierGroup.enabled);
    }
}

TEST(MeasurePanel, BoxStartsOnTheLatestPreferredQualifierAndShowsItsDetails) {
    // The expiry in 2023 shows both outcomes: Q1 ends earlier and its date is shown, while Q2 is
    // open-ended and leaves the measure's date.
    const QVariantMap measure = Measure({{"MeasQualifierGroup", "G"}, {"ExpiryDate", QDate(2023, 12, 31)}});
    const MeasurePanel first = PanelOf(measure);
    EXPECT_EQ(first.qualifiers.selectedQualifier(), "Q1") << "none preferred: the first";
    EXPECT_EQ(first.energyImpactId.text, "Q1-EI");
    EXPECT_EQ(first.qualVersion.text, "Q1-V");
    EXPECT_EQ(first.expiryDate.text, formatShortDate({2016, 12, 31})) << "the qualifier's is earlier";
    EXPECT_EQ(first.qualifiers.qualifier, (DetailField{"Q1", "about Q1", true}));

    // The choices run from oldest to newest, and the newest one the box lists wins, here Q2.
    // Choosing Q3 again further down moves it behind Q2, so it wins next.
    PreferredQualifiers preferred;
    preferred.choose("Q3");
    preferred.choose("Other");
    preferred.choose("Q2");
    const MeasurePanel second = PanelOf(measure, preferred);
    EXPECT_EQ(second.qualifiers.selectedQualifier(), "Q2");
    EXPECT_EQ(second.startDate.text, formatShortDate({2017, 1, 1}));
    EXPECT_EQ(second.expiryDate.text, formatShortDate({2023, 12, 31})) << "an open qualifier: the measure's";
    preferred.choose("Q3");
    EXPECT_EQ(PanelOf(measure, preferred).qualifiers.selectedQualifier(), "Q3");
}

TEST(MeasurePanel, QualifierChange) {
    const auto measures = RowsOf(MeasureFields(), {Measure({{"MeasQualifierGroup", "G"}})});
    const auto qualifiers = Qualifiers();
    MeasurePanel panel = measurePanelFor(*measures, *qualifiers, {}, true);
    // The panel is changed in place. The last argument is the measure's expiry, compared with the
    // qualifier's; an empty date means the measure is open-ended.
    applyQualifier(panel, *qualifiers, "Q2", {});
    EXPECT_EQ(panel.qualifiers.qualifier.text, "Q2");
    EXPECT_EQ(panel.energyImpactId.text, "Q2-EI");
    EXPECT_EQ(panel.expiryDate.text, "") << "both open";
    applyQualifier(panel, *qualifiers, "Q1", {2016, 12, 31});
    EXPECT_EQ(panel.expiryDate.text, formatShortDate({2016, 12, 31})) << "a tie";
    // L1 exists, but in group LATE. The look-up stays within the measure's group G, so the name is
    // shown with Unknown in place of L1's own details.
    applyQualifier(panel, *qualifiers, "L1", {});
    EXPECT_EQ(panel.qualifiers.qualifier, (DetailField{"L1", "Unknown", true})) << "not in the group";
    EXPECT_EQ(panel.energyImpactId.text, "Unknown");
    EXPECT_EQ(panel.qualVersion.text, "Unknown");
}

TEST(MeasurePanel, GeneralFieldsAndComments) {
    const QString longText =
        "A description that runs on for a while. It has two sentences, so it wraps after "
        "eighty characters. Done.";
    const auto measures = RowsOf(MeasureFields(), {Measure({{"Description", longText},
                                                            {"PreDesc", "abc"},
                                                            {"StdDesc", "Code T8"},
                                                            {"Comment", longText},
                                                            {"ReviewComment", "Review note"},
                                                            {"SupportedAppType", "ErRul"},
                                                            {"VersionSource", "TARN update"}})});
    const auto qualifiers = Qualifiers();
    const MeasurePanel panel = measurePanelFor(*measures, *qualifiers, {}, true);
    // A line break replaces the blank after the first sentence that ends beyond eighty characters:
    // the first sentence ends at 39 and runs on, the second ends at 98.
    EXPECT_EQ(panel.description.hint,
              "A description that runs on for a while. It has two sentences, so it wraps "
              "after eighty characters.\nDone.");
    // The three characters of abc give an empty hint, while the longer Code T8 is repeated as its
    // own hint.
    EXPECT_EQ(panel.preDesc.hint, "");
    EXPECT_EQ(panel.stdDesc.hint, "Code T8");
    EXPECT_EQ(panel.sat.text, "ErRul");
    EXPECT_EQ(panel.source.text, "TARN update");
    EXPECT_EQ(panel.startDate.text, formatShortDate({2013, 1, 1}));
    // The flag picks ReviewComment when true and Comment when false, both from the same record;
    // the Comment text is wrapped like the description.
    EXPECT_EQ(measureCommentFor(*measures, true), (DetailField{"Review note", "", true}));
    EXPECT_EQ(measureCommentFor(*measures, false).hint, panel.description.hint);
}

TEST(MeasurePanel, ImpactRequestOfTheShownMeasure) {
    QVariantMap m = TechMeasure("ScaledDirectIE", "Delta", 9.0, 43.0, 60.0);
    m["MeasQualifierGroup"] = "G";
    m["IETableName"] = "IE_Ltg_Com";
    m["PA"] = "PGE";
    PreferredQualifiers preferred;
    preferred.choose("Q3");
    SelectionOptions options;
    options.pge = false;
    // The request follows the panel, not the raw record: impact ID and version are those of Q3
    // instead of M-001 and TARN2019, and the scales are the computed 43 - 9 = 34 and 60 - 9 = 51
    // instead of 7 and 8. The measure's scale value goes along as text.
    const ImpactRequest r = impactRequestFor(PanelOf(m, preferred), options);
    EXPECT_EQ(r.measureID, "M-001");
    EXPECT_EQ(r.qualifier, "Q3");
    EXPECT_EQ(r.energyImpactID, "Q3-EI");
    EXPECT_EQ(r.version, "Q3-V");
    EXPECT_EQ(r.measurePA, "PGE");
    EXPECT_EQ(r.enImpCalcType, "ScaledDirectIE");
    EXPECT_EQ(r.ieTableName, "IE_Ltg_Com");
    EXPECT_EQ(r.impScaleBasis, "Delta");
    EXPECT_EQ(r.measScaleValue, "9");
    EXPECT_DOUBLE_EQ(r.codeScale, 34);
    EXPECT_DOUBLE_EQ(r.preScale, 51);
    EXPECT_FALSE(r.options.pge);
}

TEST(PreferredQualifiers, ChosenQualifierMovesToTheEnd) {
    PreferredQualifiers p;
    // The result is an index into the given list: -1 for an empty list, 0 when none of its names
    // was chosen before, otherwise the place of the name chosen last.
    EXPECT_EQ(p.pick({}), -1);
    EXPECT_EQ(p.pick({"A", "B"}), 0);
    p.choose("B");
    p.choose("A");
    p.choose("B");
    p.choose("B");
    // Choosing a name again moves it instead of adding it twice, so B, A, B, B leaves A, B.
    EXPECT_EQ(p.list(), (QStringList{"A", "B"}));
    EXPECT_EQ(p.pick({"C", "A", "B"}), 2);
    EXPECT_EQ(p.pick({"C", "A"}), 1);
}

TEST(MeasureQualifiers, NoQualifierSpellings) {
    // Case and surrounding blanks do not matter here, unlike a measure's group, where none in
    // lower case is a group of its own. The whole text must match, so 00 and N/A are ordinary
    // names.
    for (const char* none : {"", "0", "NA", "na", "NONE", "None", " none "})
        EXPECT_TRUE(meansNoQualifier(none)) << none;
    for (const char* some : {"Tier1", "N/A", "00"})
        EXPECT_FALSE(meansNoQualifier(some)) << some;
}

TEST(MeasureQualifiers, GroupQualifiersForACatalogRecord) {
    struct Case {
        const char* name;
        const char* group;
        const char* qualifier;
        ValidityPeriod catalog;
        QStringList expected;
        QString message;
    } cases[] = {
        {"the qualifier is one of the group's", "G", "Q3", {{2030, 1, 1}, {}}, {"Q3"}, ""},
        {"a group of one", "ONE", "Other", {}, {"Only"}, kSingleQualifierMessage + "Only"},
        {"a measure option narrows by period", "G", "Tier1", {{2019, 1, 1}, {}}, {"Q2"}, ""},
        {"the default option", "G", "Unknown", {{2013, 1, 1}, {2014, 12, 31}}, {"Q1"}, ""},
        {"the other option", "G", "Tier2", {{2013, 1, 1}, {}}, {"Q3"}, ""},
        {"nothing in the period", "G", "Tier1", {{2010, 1, 1}, {2012, 12, 31}}, {}, ""},
    };
    // Tier1 belongs to Q1 and Q2; a period from 2019 leaves Q2, as Q1 expired in 2016. In 2013 to
    // 2014 only Q1 is valid, since Q3 starts in 2015 and Q2 in 2017. Tier2 gives Q3 alone, though
    // all three overlap an open period from 2013. A period ending the day before Q1 starts gives
    // an empty list without a message. The group of one returns Only although Other was asked for,
    // and the message reports it.
    for (const Case& c : cases) {
        const auto qualifiers = Qualifiers();
        // This narrows the data set itself to one group before the choice is made, so each case
        // builds its own set.
        filterQualifiers(*qualifiers, c.group);
        const QualifierChoice choice = chooseGroupQualifiers(*qualifiers, c.group, c.qualifier, c.catalog);
        EXPECT_EQ(choice.qualifiers, c.expected) << c.name;
        EXPECT_EQ(choice.message, c.message) << c.name;
    }
}

TEST(MeasureQualifiers, PeriodsAndExpiries) {
    // A null date leaves that end open, so two empty periods overlap. Periods that merely touch do
    // not: an expiry on the day the other one starts is no overlap, in either order of the
    // arguments.
    EXPECT_TRUE(periodsOverlap({{2021, 1, 1}, {}}, {{2019, 1, 1}, {}}));
    EXPECT_FALSE(periodsOverlap({{2013, 1, 1}, {2016, 1, 1}}, {{2016, 1, 1}, {}}))
        << "expiry must be after start";
    EXPECT_FALSE(periodsOverlap({{2016, 1, 1}, {}}, {{2013, 1, 1}, {2016, 1, 1}}))
        << "start must be before expiry";
    EXPECT_TRUE(periodsOverlap({{}, {}}, {{}, {}}));
    EXPECT_EQ(earlierExpiry({2020, 1, 1}, {2019, 1, 1}), QDate(2019, 1, 1));
    // A null expiry means no end, so the other date is the earlier one on whichever side the null
    // stands.
    EXPECT_EQ(earlierExpiry({}, {2019, 1, 1}), QDate(2019, 1, 1));
    EXPECT_EQ(earlierExpiry({2019, 1, 1}, {}), QDate(2019, 1, 1));
}

TEST(SupportedApplications, CodesCaptionsAndExplanations) {
    const auto& items = supportedApplications();
    // Fatal, because the items are read by position next; the indexes in the later checks depend
    // on the same order.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].caption, "Early Retirement (RUL only)");
    EXPECT_EQ(items[3].code, "ErRobNc");
    EXPECT_EQ(supportedApplicationIndex("RobNc"), 2);
    // Codes must match in case. The -1 for an unknown code can be passed on to
    // supportedApplicationExplanation, which has a text for it.
    EXPECT_EQ(supportedApplicationIndex("robnc"), -1);
    EXPECT_TRUE(supportedApplicationExplanation(1).startsWith(
        "An Early Retirement application implies a \"dual-baseline\" or an analysis"));
    EXPECT_EQ(supportedApplicationExplanation(0).split('\n').value(1), " ");
    EXPECT_EQ(supportedApplicationExplanation(-1), "Supported applications not specified.");
    // The first index is the application shown, the second the one it is compared with: 2 against
    // 2 is unchanged, while 1 against 2 is a change and shows the code of item 1.
    EXPECT_EQ(applicationCodeLook(2, 2).color, kUnchangedCodeColor);
    EXPECT_EQ(applicationCodeLook(1, 2).code, "ER");
    EXPECT_EQ(applicationCodeLook(1, 2).color, kChangedCodeColor);
}

} // namespace
