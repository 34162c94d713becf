/*
 * Checks how a measure's energy impact rows are written out in two forms, as PostgreSQL binary
 * COPY rows and as CSV lines. Both combine one measure's panel values with its impact rows and
 * give one output row per impact row. CopyRows collects fields until endRow closes the row, and
 * rowText shows a collected row as plain text for comparison. The other tests cover selection
 * options, status texts, the column list and the proposed file name.
 */
#include "db/copy_rows.h"
#include "impacts/meas_en_imp.h"
#include "support/local_rows.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

class MeasEnImpRows : public ::testing::Test {
protected:
    // Panel dates are texts in the default locale's short format, so the locale is fixed: 7/4/2015
    // has to mean 4 July.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST(CopyRows, BuildsTheBinaryCopyStreamFieldByField) {
    CopyRows rows;
    rows.text(QStringLiteral("ab"));
    rows.null();
    rows.number(1.0);
    rows.date(QDate(2000, 1, 2)); // one day after the server's epoch
    rows.endRow();
    using namespace std::string_literals;
    // After the signature come two 32-bit zeros, the flags and the extension length. The s suffix
    // keeps the NUL bytes, at which a plain literal would end.
    const std::string header = "PGCOPY\n\xff\r\n\0"s + std::string(8, '\0');
    // The row starts with its field count as 16 bits. Each field is a 32-bit length and its bytes,
    // with length -1 and no bytes for NULL; a 16-bit -1 ends the stream. The literal ab stands
    // apart because a and b are hex digits and would join the escape before them.
    EXPECT_EQ(rows.stream(), header + "\0\x04"s + "\0\0\0\x02"s + "ab" + "\xff\xff\xff\xff"s + "\0\0\0\x08"s +
                                 "\x3f\xf0\0\0\0\0\0\0"s + "\0\0\0\x04"s + "\0\0\0\x01"s + "\xff\xff"s);
    EXPECT_EQ(rows.rowCount(), 1);
    rows.clear();
    EXPECT_EQ(rows.stream(), header + "\xff\xff"s);
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST(CopyRows, ShowsARowsValuesForTheErrorLog) {
    CopyRows head;
    head.text(QStringLiteral("RCLW-001"));
    head.textOrNull(QString());
    CopyRows rows;
    for (const double value : {1230.0, -2.5e-7}) {
        // No endRow is called on head: it holds leading fields that are copied to the start of
        // each row.
        rows.fields(head);
        rows.number(value);
        rows.number(std::nullopt);
        rows.date(QDate(2015, 7, 4));
        rows.text(QStringLiteral("a,b\tä"));
        rows.endRow();
    }
    EXPECT_EQ(rows.rowText(1), QStringLiteral("RCLW-001,,1230,,2015-07-04,a,b\tä"));
    EXPECT_EQ(rows.rowText(2), QStringLiteral("RCLW-001,,-2.5e-07,,2015-07-04,a,b\tä"));
    // Rows are numbered from 1, so 0 and 3 lie outside the two rows and give an empty text.
    EXPECT_EQ(rows.rowText(0), QString());
    EXPECT_EQ(rows.rowText(3), QString());
}

TEST(MeasEnImpOptions, OnlyStandardMeasuresKeepAllVintages) {
    struct Case {
        const char* calcType;
        bool kept;
        bool expected;
    };
    for (const Case& c :
         {Case{"Standard", true, true}, Case{"Standard", false, false}, Case{"Scaled", true, false},
          Case{"DirectIE", true, false}, Case{"ScaledDirectIE", true, false}, Case{"standard", true, false},
          Case{"Scaled", false, false}}) {
        SelectionOptions kept;
        kept.allVintages = c.kept;
        kept.pge = false;
        // Vintages are kept when both the flag is set and the type is exactly Standard, in this
        // case of letters.
        const SelectionOptions options = measEnImpOptions(kept, QString::fromLatin1(c.calcType));
        EXPECT_EQ(options.allVintages, c.expected) << c.calcType << " " << c.kept;
        EXPECT_FALSE(options.pge); // the other options stay as they are
    }
}

TEST(MeasEnImpTexts, StatusLinesAndTheColumnLine) {
    EXPECT_EQ(measEnImpUpdateStatus(3, 27, 1),
              "Currently updating 3 of 27 Msrs. (Errs:1) Press ESC (repeatedly) to quit.");
    EXPECT_EQ(measEnImpDownloadStatus(1, 2),
              "Currently writing 1 of 2 Msrs. (Errs:0) Press ESC (repeatedly) to quit.");
    EXPECT_EQ(
        measEnImpColumnLine(),
        "MeasureID,MeasQualifier,QualVersion,VersionSource,LastMod,PA,BldgType,BldgVint,BldgHVAC,BldgLoc,"
        "NormUnit,APreWBkWh,APreWBkW,APreWBtherm,AStdWBkWh,AStdWBkW,AStdWBtherm,ElecImpactProfileID,"
        "GasImpactProfileID,StartDate,ExpiryDate");
    // Four columns describe the measure, fifteen match the impact row's fields and two are the
    // measure's dates: 4 + 15 + 2 = 21.
    EXPECT_EQ(measEnImpColumns().size(), 21);
}

// Two impact rows as the impact load gives them (only the fields the table takes).
std::unique_ptr<DataSet> impactRows() {
    return test::Rows({"LastMod", "PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc", "NormUnit",
                       "APreWBkWh", "APreWBkW", "APreWBtherm", "AStdWBkWh", "AStdWBkW", "AStdWBtherm",
                       "ElecImpactProfileID", "GasImpactProfileID"},
                      {{QDate(2021, 6, 30), "PGE", "OfL", "Ex", "rDXGF", "CZ03", "Each", 1234.5, 0.012345,
                        -5.5, 1235.0, QVariant(), 0.0, "E1", QVariant()},
                       {QVariant(), "Any", "Any", "New", "Any", "Any", "kWh", 0.0004567, 123456.0, 1.0, 2.0,
                        3.0, 4.0, "", "G2"}},
                      {FieldType::Date, FieldType::Text, FieldType::Text, FieldType::Text, FieldType::Text,
                       FieldType::Text, FieldType::Text, FieldType::Float, FieldType::Float, FieldType::Float,
                       FieldType::Float, FieldType::Float, FieldType::Float});
}

const MeasEnImpMeasure kMeasure{"RCLW-001", "Tier2", "ExAnte2015", "TARN2019, update", "7/4/2015", ""};

TEST_F(MeasEnImpRows, TableRowsTakeTodayTheRoundedValuesAndThePanelDatesAsDates) {
    CopyRows rows;
    // The given day replaces LastMod in both rows, the one dated 2021 and the one with NULL. It is
    // stored as text in the short format, while the start date is stored as a date and so shows as
    // 2015-07-04.
    appendMeasEnImpRows(rows, kMeasure, *impactRows(), QDate(2026, 12, 31));
    // 1234.5 -> 1230 and 1235 -> 1240 (ties to even multiples of 10: 123|124), 0.012345 -> 0.0123,
    // 0.0004567 -> 0.000457, 123456 -> 123000; a start date shown as 7/4/2015 is the 4th of July;
    // NULL stays NULL, an empty text stays empty.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.rowText(1),
              "RCLW-001,Tier2,ExAnte2015,TARN2019, update,12/31/2026,PGE,OfL,Ex,rDXGF,CZ03,Each,"
              "1230,0.0123,-5.5,1240,,0,E1,,2015-07-04,");
    EXPECT_EQ(rows.rowText(2),
              "RCLW-001,Tier2,ExAnte2015,TARN2019, update,12/31/2026,Any,Any,New,Any,Any,kWh,"
              "0.000457,123000,1,2,3,4,,G2,2015-07-04,");
}

TEST_F(MeasEnImpRows, CsvLinesQuoteOnlyTheSourceAndKeepTheImpactRowsLastMod) {
    std::string out;
    // Without quotes the comma in the source would shift every later column by one. Unlike the
    // table rows, the lines keep the start date as the panel's text and leave a NULL LastMod
    // blank.
    appendMeasEnImpLines(out, kMeasure, *impactRows());
    EXPECT_EQ(
        out,
        "RCLW-001,Tier2,ExAnte2015,\"TARN2019, update\",6/30/2021,PGE,OfL,Ex,rDXGF,CZ03,Each,1230,0.0123,"
        "-5.5,1240,,0,E1,,7/4/2015,\r\n"
        "RCLW-001,Tier2,ExAnte2015,\"TARN2019, update\",,Any,Any,New,Any,Any,kWh,0.000457,123000,1,2,3,4,"
        ",G2,7/4/2015,\r\n");
}

TEST_F(MeasEnImpRows, TheProposedFileNameCarriesTodayWithDashes) {
    // The short date 7/4/2026 contains slashes, which cannot stand in a file name.
    EXPECT_EQ(measEnImpProposedFileName(QDate(2026, 7, 4)), "MeasEnImp_7-4-2026");
}

} // namespace
