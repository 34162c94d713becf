/*
 * Writes each kind of export workbook from the demo data, converts the file with LibreOffice and
 * compares sheets, titles and cells with plain SQL over the same tables. The base fixture supplies
 * the connection, the header details, a temporary folder and helpers for counting rows and reading
 * titles; a derived fixture adds the data sets that a technology type workbook needs. Each test
 * follows the same path: run the export, convert the file, stop if the conversion failed, then
 * compare. Two tests change data inside a transaction, export over that same connection and roll
 * back before checking the results.
 */
#include "classify/classification_sql.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "export/exante_workbook.h"
#include "export/table_workbooks.h"
#include "export/technology_workbook.h"
#include "support/spreadsheet_csv.h"
#include "tech/technology_table.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The workbooks built from the demo data and read back by LibreOffice; every expectation comes
// from plain SQL over the same tables.
class WorkbooksDb : public ::testing::Test {
protected:
    void SetUp() override {
        const QString skip = test::spreadsheetSkipReason();
        // Without a usable spreadsheet program no file can be read back, so the test is skipped
        // before it connects to the database.
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        test::connectTo(db, QStringLiteral("exante"));
        header.databaseName = "exante";
        header.userName = "rezavavev";
        header.programCaption = "VANTO v.2.4.7 (test)";
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    qint64 count(const QString& sql) { return db.queryValue(sql).toLongLong(); }
    QStringList column(const QString& sql) {
        QStringList values;
        db.stream(sql, {}, [&values](const ResultRow& row) {
            values << row.text(0);
            return true;
        });
        return values;
    }
    // The order matters, since the result is compared as a list with the title row of a sheet.
    QStringList fieldNames(const QString& schema, const QString& table) {
        return column(
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = '%1' "
                           "AND table_name = '%2' ORDER BY ordinal_position")
                .arg(schema, table));
    }
    // Data rows of a sheet below its title row.
    static qint64 dataRows(const test::ConvertedWorkbook& book, const QString& sheet, int titleRow = 7) {
        // Row numbers start at 1, so the title row number is also the count of rows down to the
        // titles: a sheet of 9 rows with its titles in row 7 has 2 data rows.
        return static_cast<qint64>(book.sheet(sheet).size()) - titleRow;
    }
    // Trailing empty cells are dropped, because a sheet's rows can be wider than its titles and
    // would then never equal the list of column names.
    static QStringList titles(const test::ConvertedWorkbook& book, const QString& sheet, int titleRow = 7) {
        QStringList row = book.sheet(sheet).at(static_cast<std::size_t>(titleRow - 1));
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        return row;
    }

    Connection db;
    CsvHeaderInfo header;
    // Removed together with its files when the fixture is destroyed, so no workbook outlives its
    // test.
    QTemporaryDir dir;
};

// Catalog records 1 (measure CCASE-001, qualifier group "None") and 7 (CECON-002 with its group).
const QString kImplementations = QStringLiteral("(1,7)");
// The record numbers are written out again here and in the cost query below; they have to be
// changed together with the constant above.
const QString kMeasuresOfThem =
    QStringLiteral("(SELECT \"MeasureID\" FROM exante.\"Implementation\" WHERE id IN (1,7))");

TEST_F(WorkbooksDb, ExAnteWorkbookOfCatalogRecordsHoldsEverySourceRow) {
    const QString file = path("ExAnte-Imp.xlsx");
    ExAnteRequest request;
    // Record 1 is given twice. The SQL counts below see it once, so a repeated key must not repeat
    // any rows.
    request.keys = {"1", "7", "1"};
    request.nameSuffix = "Imp";
    const ExAnteResult result = ExportExAnteTablesToExcel(db, request, header, file);
    EXPECT_TRUE(result.leftOut.empty());

    const test::ConvertedWorkbook book = test::convertWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheetOrder.join(',').toStdString(),
              "Implementation,Measure,MeasureCost,EnergyImpact,MeasQual,CEV");
    EXPECT_EQ(test::workbookActiveSheet(file), 0);

    EXPECT_EQ(book.cell("Implementation", 1, 1).toStdString(), "Ex Ante Source Tables Export");
    EXPECT_EQ(book.cell("Implementation", 3, 1).toStdString(),
              "Implementation Table (exante.Implementation)");
    EXPECT_EQ(book.cell("EnergyImpact", 3, 1).toStdString(), "EnergyImpact Table (exante.EnergyImpact)");
    EXPECT_EQ(book.cell("CEV", 3, 1).toStdString(), "Cost Effectiveness Values (costeff.CEV)");
    EXPECT_EQ(book.cell("Measure", 5, 1).toStdString(), "Program/Database Description: VANTO v.2.4.7 (test)");
    EXPECT_EQ(titles(book, "Implementation"), fieldNames("exante", "Implementation"));
    EXPECT_EQ(titles(book, "EnergyImpact"), fieldNames("exante", "EnergyImpact"));
    EXPECT_EQ(titles(book, "CEV"), fieldNames("costeff", "CEV"));

    // A cost can be named as measure cost or standard cost, by the catalog record or by its
    // measure, which makes four sources. UNION removes IDs that occur in more than one, and the
    // single argument fills both uses of %1.
    const QString costs =
        QStringLiteral(
            "(SELECT coalesce(\"MeasCostID\", '') FROM exante.\"Implementation\" WHERE id IN (1,7) UNION "
            "SELECT coalesce(\"StdCostID\", '') FROM exante.\"Implementation\" WHERE id IN (1,7) UNION "
            "SELECT coalesce(\"MeasCostID\", '') FROM exante.\"Measure\" WHERE \"MeasureID\" IN %1 UNION "
            "SELECT coalesce(\"StdCostID\", '') FROM exante.\"Measure\" WHERE \"MeasureID\" IN %1)")
            .arg(kMeasuresOfThem);
    const std::vector<std::pair<const char*, QString>> counts{
        {"Implementation", "SELECT count(*) FROM exante.\"Implementation\" WHERE id IN " + kImplementations},
        {"Measure", "SELECT count(*) FROM exante.\"Measure\" WHERE \"MeasureID\" IN " + kMeasuresOfThem},
        {"MeasureCost", "SELECT count(*) FROM exante.\"MeasureCost\" WHERE \"MeasCostID\" IN " + costs},
        {"EnergyImpact", "SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" IN (SELECT "
                         "\"EnergyImpactID\" FROM exante.\"Measure\" WHERE \"MeasureID\" IN " +
                             kMeasuresOfThem + ")"},
        // Only CECON-002's group: CCASE-001's is "None".
        {"MeasQual", "SELECT count(*) FROM meas.\"MeasQual\" WHERE \"MeasQualifierGroup\" = 'CECON-002-Q'"},
        {"CEV", "SELECT count(*) FROM costeff.\"CEV\" WHERE imp_id IN " + kImplementations},
    };
    // An expected count of zero would let an empty sheet pass, so each query must first find
    // something.
    for (const auto& [sheet, sql] : counts) {
        const qint64 expected = count(sql);
        EXPECT_GT(expected, 0) << sheet;
        EXPECT_EQ(dataRows(book, sheet), expected) << sheet;
    }
    // Numbers are numbers: the catalog's "id"s as the spreadsheet shows them.
    QStringList ids{book.cell("Implementation", 8, 1), book.cell("Implementation", 9, 1)};
    // The test does not fix the order of the catalog rows, so the two cells are sorted before they
    // are compared. Rows 8 and 9 are the first two below the title row.
    ids.sort();
    EXPECT_EQ(ids.join(',').toStdString(), "1,7");

    // The energy-impact floats rounded to three significant digits, rounded here by SQL. SQL rounds
    // decimal ties away from zero while the program rounds the binary value, so values whose decimal
    // form is a tie are left out of the expectation; every other one must be among the cells.
    const int kwh = static_cast<int>(titles(book, "EnergyImpact").indexOf("APreWBkWh")) + 1;
    // Empty cells stand for NULL values and are left out, just as the query below leaves NULL out;
    // the two counts must then agree.
    std::vector<double> shown;
    for (int row = 8; row <= 7 + dataRows(book, "EnergyImpact"); ++row)
        if (!book.cell("EnergyImpact", row, kwh).isEmpty())
            shown.push_back(book.cell("EnergyImpact", row, kwh).toDouble());
    const QString values =
        "SELECT \"APreWBkWh\"::numeric AS v FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" "
        "IN (SELECT \"EnergyImpactID\" FROM exante.\"Measure\" WHERE \"MeasureID\" IN " +
        kMeasuresOfThem + ") AND \"APreWBkWh\" IS NOT NULL";
    EXPECT_EQ(static_cast<qint64>(shown.size()), count("SELECT count(*) FROM (" + values + ") AS a"));
    std::vector<double> expected;
    // The number of decimals for three significant digits is 2 - floor(log10(|v|)). For 0.01234
    // the logarithm is about -1.9, its floor -2, so d = 4 and the result is 0.0123; for 12345 d =
    // -2 and the result is 12300. A value such as 1.235 gives 123.5 after scaling and is skipped
    // as a tie. Zero has no logarithm, so zeros come from the second SELECT, and UNION ALL keeps
    // repeated values.
    for (const QString& v :
         column("SELECT round(v, d) FROM (SELECT v, (2 - floor(log(abs(v))))::int AS d FROM (" + values +
                ") AS a WHERE v <> 0) AS b WHERE abs(v) * power(10::numeric, d) - "
                "trunc(abs(v) * power(10::numeric, d)) <> 0.5 UNION ALL SELECT 0 FROM (" +
                values + ") AS z WHERE v = 0"))
        expected.push_back(v.toDouble());
    // std::includes needs both ranges sorted. It also respects repetition: a value expected three
    // times must be shown at least three times.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    // Keeps the comparison meaningful by requiring that leaving out the ties still leaves more
    // than half of the values to check.
    EXPECT_GT(expected.size(), shown.size() / 2);
    EXPECT_TRUE(std::includes(shown.begin(), shown.end(), expected.begin(), expected.end()));
}

TEST_F(WorkbooksDb, ExAnteWorkbookOfMeasuresStartsWithTheMeasureSheet) {
    // CCASE-001's qualifier group is "None": no "MeasQual" sheet; a measure list has neither
    // "Implementation" nor "CEV".
    const QString file = path("ExAnte-Msr.xlsx");
    ExAnteRequest request;
    // The keys are now measure IDs instead of catalog record numbers.
    request.fromCatalog = false;
    request.keys = {"CCASE-001"};
    ExportExAnteTablesToExcel(db, request, header, file);
    const test::ConvertedWorkbook book = test::convertWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheetOrder.join(',').toStdString(), "Measure,MeasureCost,EnergyImpact");
    EXPECT_EQ(test::workbookActiveSheet(file), 0);
    EXPECT_EQ(dataRows(book, "Measure"),
              count("SELECT count(*) FROM exante.\"Measure\" WHERE \"MeasureID\" = 'CCASE-001'"));
    EXPECT_EQ(book.cell("Measure", 8, 1).toStdString(), "CCASE-001");

    // An export without keys has to fail before it creates anything, so the missing file is
    // checked as well as the exception.
    request.keys.clear();
    EXPECT_THROW(ExportExAnteTablesToExcel(db, request, header, path("empty.xlsx")), std::invalid_argument);
    EXPECT_FALSE(QFileInfo::exists(path("empty.xlsx")));
}

TEST_F(WorkbooksDb, ClassificationWorkbookHasBothClassifications) {
    DataSet use(&db);
    use.setSql(ClassificationStatement(ClassGrid::UseSubCategory, true).sql());
    use.open();
    DataSet technology(&db);
    technology.setSql(ClassificationStatement(ClassGrid::TechType, true).sql());
    technology.open();
    // The temporary byte array lives until the end of this statement, long enough for path() to
    // copy the text into a QString.
    const QString file = path(kClassificationWorkbookName.toLatin1().constData());
    writeClassificationWorkbook(use, technology, header, file);
    const test::ConvertedWorkbook book = test::convertWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheetOrder.join(',').toStdString(), "Use Classification,Technology Classification");
    EXPECT_EQ(book.cell("Use Classification", 3, 1).toStdString(),
              "Classification: Use Categories and Sub-categories");
    EXPECT_EQ(book.cell("Technology Classification", 3, 1).toStdString(),
              "Classification: Technology Groups and Types");
    // Every sub-category and every technology type needs exactly one row, so a join in the
    // statement that dropped or doubled rows would show here.
    EXPECT_EQ(dataRows(book, "Use Classification"), count("SELECT count(*) FROM tech.\"UseSubCategory\""));
    EXPECT_EQ(dataRows(book, "Technology Classification"), count("SELECT count(*) FROM tech.\"TechType\""));
}

TEST_F(WorkbooksDb, SupportGroupWorkbookTakesTheShownTablesOfItsGroup) {
    TableDataSet list(&db);
    list.setTableName("spt.\"SupportTables\"");
    // The list has to be read in this order because the sheets follow it; the expected names below
    // are sorted by the same two columns.
    list.setOrderFields("Group;Order DESC");
    list.open();
    const std::vector<SupportListEntry> entries = supportListEntries(list);

    // "EUL" is in group cpCostEff; the group's panel also holds the rows spelled CPCOSTEFF.
    SupportWorkbookRequest request;
    // For this scope the shown table does two jobs: it determines the group to export and the
    // sheet that is active when the file opens.
    request.scope = SupportScope::Group;
    request.shownTableName = "EUL";
    const QString file = path("SupportGroup.xlsx");
    writeSupportWorkbook(db, request, entries, header, file);
    const test::ConvertedWorkbook book = test::convertWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // The comparison ignores letter case, but the sorting uses the group as it is spelled, so the
    // rows of each spelling stay together.
    QStringList expected = column("SELECT \"TableName\" FROM spt.\"SupportTables\" WHERE lower(\"Group\") = "
                                  "'cpcosteff' AND \"Display\" ORDER BY \"Group\", \"Order\" DESC");
    EXPECT_EQ(book.sheetOrder, expected);
    EXPECT_EQ(book.sheetOrder.at(test::workbookActiveSheet(file)).toStdString(), "EUL");
    EXPECT_EQ(book.cell("EUL", 1, 1).toStdString(), "Ex Ante database Support Table Export");
    EXPECT_EQ(book.cell("EUL", 2, 1).toStdString(), "Support Table Group: cpCostEff");
    EXPECT_EQ(book.cell("EUL", 3, 1).toStdString(), "Support Table: EUL");
    // The content of a support table comes from the statement stored in its list entry, so the
    // expected count runs that same statement.
    const QString eulSql =
        column("SELECT \"SQL\" FROM spt.\"SupportTables\" WHERE \"TableName\" = 'EUL'").value(0);
    // The stored text is wrapped as a subquery, where a closing semicolon would be a syntax error.
    EXPECT_EQ(dataRows(book, "EUL"),
              count("SELECT count(*) FROM (" + eulSql.trimmed().remove(';') + ") AS t"));

    // A group whose tables are all hidden: one empty sheet.
    std::vector<SupportListEntry> hiddenGroup = entries;
    // Only the copy is changed, and only the display marks of one group, so the result depends on
    // the entries passed in and not on the table in the database.
    for (SupportListEntry& entry : hiddenGroup)
        if (entry.group == "cpOther")
            entry.display = false;
    // Names a table of the hidden group, so no sheet is left to write for it. The file must still
    // open, and it then has this single sheet.
    request.shownTableName = "ParamList";
    writeSupportWorkbook(db, request, hiddenGroup, header, path("Hidden.xlsx"));
    const test::ConvertedWorkbook hidden = test::convertWorkbook(path("Hidden.xlsx"));
    EXPECT_EQ(hidden.sheetOrder.join(',').toStdString(), "Sheet1");
}

TEST_F(WorkbooksDb, SupportTableWorkbookLeavesOutTheLastHtmlTextColumn) {
    DataSet shown(&db);
    // Constant values are enough here and make the expected cells independent of the demo data.
    shown.setSql("SELECT 'a'::text AS \"Code\", 2.5::float8 AS \"Rate\", '<p>x</p>'::text AS \"HTMLtext\"");
    shown.open();
    SupportWorkbookRequest request;
    // The request keeps only a pointer, so the data set must stay alive and open until the
    // workbook is written.
    request.shownTable = &shown;
    request.shownTableName = "A table name longer than thirty-one characters: yes";
    const QString file = path("SupportTable.xlsx");
    // The list of entries is empty because the one table to export is handed over directly.
    writeSupportWorkbook(db, request, {}, header, file);
    const test::ConvertedWorkbook book = test::convertWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // The sheet name cut and cleaned, the title keeping the whole name.
    const QString sheet = "A table name longer than thirty";
    EXPECT_EQ(book.sheetOrder.join(',').toStdString(), sheet.toStdString());
    EXPECT_EQ(book.cell(sheet, 3, 1).toStdString(),
              "Support Table: A table name longer than thirty-one characters: yes");
    EXPECT_EQ(titles(book, sheet).join('|').toStdString(), "Code|Rate");
    // Index 7 is row 8, the first one below the titles. The number comes back as 2.5, and the HTML
    // text has no cell at all.
    EXPECT_EQ(book.sheet(sheet).at(7).join('|').toStdString(), "a|2.5");
}

TEST_F(WorkbooksDb, KestraWorkbookHasOneSheetPerView) {
    // The views live in another database than the one the fixture is connected to, so this test
    // opens a connection of its own.
    Connection review;
    test::connectTo(review, QStringLiteral("currentbp"));
    const QString file = path(kKestraWorkbookName.toLatin1().constData());
    writeKestraWorkbook(review, header, file);
    const test::ConvertedWorkbook book = test::convertWorkbook(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    QStringList views;
    review.stream("SELECT viewname FROM pg_views WHERE schemaname = 'exante' AND viewname LIKE 'kestra%'", {},
                  [&views](const ResultRow& row) {
                      views << row.text(0);
                      return true;
                  });
    QStringList sheets = book.sheetOrder;
    // Both lists are sorted because only the set of sheets is checked, not their order in the
    // workbook.
    sheets.sort();
    views.sort();
    ASSERT_FALSE(views.isEmpty());
    EXPECT_EQ(sheets, views);
    // Taken from the workbook's own order, not from the sorted copy.
    const QString first = book.sheetOrder.first();
    EXPECT_EQ(book.cell(first, 1, 1).toStdString(), "KESTRA Ex Ante Support Tables");
    EXPECT_EQ(book.cell(first, 3, 1).toStdString(), "View:");
    EXPECT_EQ(book.cell(first, 3, 2), first);
    EXPECT_EQ(dataRows(book, first), review.queryValue("SELECT count(*) FROM exante." + first).toLongLong());
}

} // namespace

namespace {

// The technology type workbook over a type of the demo data and over a type given 30 parameters
// inside a transaction that is rolled back; the descriptions on "TechID2Param" are what the
// spreadsheet's lookup computes.
class TechnologyWorkbookDb : public WorkbooksDb {
protected:
    // The caller owns the data set, which keeps using the fixture's connection and so also sees
    // the changes of a transaction still open on it.
    std::unique_ptr<DataSet> open(const QString& sql) {
        auto data = std::make_unique<DataSet>(&db);
        data->setSql(sql);
        data->open();
        return data;
    }
    // The parameter definitions of a type, in their order.
    std::unique_ptr<DataSet> parameters(int type) {
        return open(
            QStringLiteral(
                "SELECT p.\"TechTypeID\", p.\"ParamID\", p.\"ParamOrd\", d.\"Code\", d.\"Display\", "
                "d.\"Units\" "
                "FROM tech.\"TypeID2ParamID\" p JOIN tech.\"ParamDefn\" d ON p.\"ParamID\" = d.\"ID\" "
                "WHERE p.\"TechTypeID\" = %1 ORDER BY p.\"ParamOrd\"")
                .arg(type));
    }
    // Finds the lists through the parameters of the type, so a type without list parameters gives
    // an empty set.
    std::unique_ptr<DataSet> lists(int type) {
        return open(
            QStringLiteral("SELECT l.\"List\", l.\"Code\", l.\"Description\" FROM tech.\"ParamList\" l WHERE "
                           "l.\"List\" IN (SELECT d.\"List\" FROM tech.\"TypeID2ParamID\" p JOIN "
                           "tech.\"ParamDefn\" d ON p.\"ParamID\" = d.\"ID\" WHERE p.\"TechTypeID\" = %1) "
                           "ORDER BY 1, 2")
                .arg(type));
    }
    test::ConvertedWorkbook build(int type, const QString& code, const char* name) {
        const std::unique_ptr<DataSet> technologies =
            open(QStringLiteral("SELECT * FROM tech.\"Technology\" WHERE \"TypeID\" = %1").arg(type));
        const std::unique_ptr<DataSet> params = parameters(type);
        const std::unique_ptr<DataSet> entries = lists(type);
        // The workbook description is filled by position and holds plain pointers; the three data
        // sets above stay owned by this function until the export has returned.
        TechTypeWorkbook workbook{"WtrHt", "Water Heating",    code,         "A type",
                                  type,    technologies.get(), params.get(), entries.get()};
        const QString file = path(name);
        ExportTechTableToExcel(db, workbook, header, file);
        return test::convertWorkbook(file);
    }
    // Each assignment's parameter description by plain SQL, in the sheet's order.
    QStringList expectedDescriptions(int type) {
        // The sort order has to match the one of the assignment sheet, since the two lists are
        // compared position by position.
        return column(
            QStringLiteral("SELECT d.\"Display\" FROM tech.\"TechID2Param\" a JOIN tech.\"ParamDefn\" d ON "
                           "a.\"ParamID\" = d.\"ID\" WHERE a.\"TechName\" IN (SELECT \"Name\" FROM "
                           "tech.\"Technology\" WHERE \"TypeID\" = %1) ORDER BY a.\"TechName\", "
                           "a.\"ParamID\"")
                .arg(type));
    }
    static QStringList lookedUp(const test::ConvertedWorkbook& book) {
        QStringList descriptions;
        const test::SheetCells& rows = book.sheet("TechID2Param");
        // The titles of this sheet are in row 3, so index 3 is the first data row. Index 4 is the
        // fifth column, whose title is ParamDesc; value() yields an empty string if a row is
        // shorter.
        for (std::size_t row = 3; row < rows.size(); ++row)
            descriptions << rows[row].value(4);
        return descriptions;
    }
};

TEST_F(TechnologyWorkbookDb, FiveSheetsAndTheLookedUpDescriptions) {
    const test::ConvertedWorkbook book = build(13, "WH_Gas", "TechTable-WtrHt-WH_Gas.xlsx");
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheetOrder.join(',').toStdString(),
              "WH_Gas,Technology,TechID2Param,techParams,ParamLists");
    EXPECT_EQ(test::workbookActiveSheet(path("TechTable-WtrHt-WH_Gas.xlsx")), 0);
    EXPECT_EQ(book.cell("WH_Gas", 1, 1).toStdString(), "Ex Ante database Technology Export");
    EXPECT_EQ(book.cell("WH_Gas", 2, 1).toStdString(), "Technology Group: Water Heating (WtrHt)");
    EXPECT_EQ(book.cell("Technology", 1, 1).toStdString(),
              "Technology Table definitions for TechType: WH_Gas");
    EXPECT_EQ(book.cell("TechID2Param", 3, 5).toStdString(), "ParamDesc");
    EXPECT_EQ(book.cell("techParams", 3, 2).toStdString(), "ParamID");
    EXPECT_EQ(dataRows(book, "Technology", 3),
              count("SELECT count(*) FROM tech.\"Technology\" WHERE \"TypeID\" = 13"));
    const QStringList expected = expectedDescriptions(13);
    // Two empty lists would be equal, so the expectation must hold something first.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(lookedUp(book), expected);
    // The assignment sheet is third in the workbook. Its XML is read directly because the
    // converted cells show only the results of formulas and no frozen panes.
    const QString sheet =
        QString::fromUtf8(test::zipMember(path("TechTable-WtrHt-WH_Gas.xlsx"), "xl/worksheets/sheet3.xml"));
    EXPECT_TRUE(sheet.contains("state=\"frozen\"")) << sheet.left(600).toStdString();
    // C4 is the parameter ID of the first assignment. The range covers rows 4 to 8, one for each
    // of the five parameters of the type, with the IDs in column B and the description in E, the
    // fourth column of the range. FALSE asks for an exact match, so the IDs need not be sorted.
    EXPECT_TRUE(sheet.contains("VLOOKUP(C4,techParams!$B$4:$E$8,4,FALSE)")) << sheet.left(3000).toStdString();
}

TEST_F(TechnologyWorkbookDb, ATypeWithMoreThanTwentyThreeParametersFindsEveryDescription) {
    // Thirty parameters for type 13 and its technologies, rolled back afterwards.
    db.exec("BEGIN");
    // The new IDs run from 1001 to 1030, and their order numbers from 101 to 130.
    db.exec("INSERT INTO tech.\"ParamDefn\" (\"ID\", \"Code\", \"Display\", \"ValueType\") SELECT 1000 + g, "
            "'Extra' || g, 'Extra parameter ' || g, 'N' FROM generate_series(1, 30) AS g");
    db.exec("INSERT INTO tech.\"TypeID2ParamID\" (\"TechTypeID\", \"ParamID\", \"ParamOrd\") SELECT 13, 1000 "
            "+ g, "
            "100 + g FROM generate_series(1, 30) AS g");
    // Pairs each technology of the type with all thirty new parameters, so every one of them needs
    // its own lookup.
    db.exec("INSERT INTO tech.\"TechID2Param\" (\"TechID\", \"TechName\", \"ParamID\", \"ParamVal\") SELECT "
            "t.\"Index\", "
            "t.\"Name\", 1000 + g, g::text FROM tech.\"Technology\" t, generate_series(1, 30) AS g WHERE "
            "t.\"TypeID\" = 13");
    const test::ConvertedWorkbook book = build(13, "WH_Gas", "Many.xlsx");
    // Has to run before the rollback, while the added assignments still exist.
    const QStringList expected = expectedDescriptions(13);
    // Comes before the first assertion that can leave the test early, so a failed conversion does
    // not skip it.
    db.exec("ROLLBACK");
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // The 5 parameters of the demo data plus the 30 added ones; the lookup range must grow with
    // them, from rows 4 to 8 up to rows 4 to 38.
    EXPECT_EQ(dataRows(book, "techParams", 3), 35);
    EXPECT_TRUE(expected.contains("Extra parameter 30"));
    EXPECT_EQ(lookedUp(book), expected);
    // A lookup whose ID lies outside the range shows #N/A in the spreadsheet, which is how a range
    // that is too short would reveal itself.
    EXPECT_FALSE(lookedUp(book).contains("#N/A"));
}

// The parameter values of the type sheet and "ParamVal" are text on the server; the spreadsheet
// reads those that are numbers as number cells, and a code with a leading zero as text.
TEST_F(TechnologyWorkbookDb, ParameterValuesThatReadAsNumbersAreNumberCells) {
    db.exec("BEGIN");
    // The demo value is replaced by one with a leading zero. As a number it would lose that zero
    // and show as 50.
    db.exec(
        "UPDATE tech.\"TechID2Param\" SET \"ParamVal\" = '050' WHERE \"TechName\" = 'WHG-Code-UEF058' AND "
        "\"ParamID\" = 15");
    // The type sheet needs one column per parameter, so this test takes the pivoted table instead
    // of the plain technology rows that build() uses.
    TechnologyTable table(&db);
    table.load(13);
    const std::unique_ptr<DataSet> entries = lists(13);
    // Two of the pointers refer to data sets inside the table object, so it must not be loaded
    // again before the export is done.
    TechTypeWorkbook workbook{
        "WtrHt",      "Water Heating", "WH_Gas", "A type", 13, &table.technologies(), &table.parameterSet(),
        entries.get()};
    const QString file = path("Numbers.xlsx");
    ExportTechTableToExcel(db, workbook, header, file);
    // The file already holds the changed value, so the database can be restored before the
    // workbook is read.
    db.exec("ROLLBACK");
    const test::ConvertedWorkbook book = test::convertWorkbook(file, true);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();

    // A cell found by its row's first-column key (or its TechName) and its column's title.
    const auto find = [&book](const QString& sheet, int titleRow, const QString& key, int keyColumn,
                              const QString& title, const QString& second = {}, int secondColumn = 0) {
        const test::SheetCells& rows = book.sheet(sheet);
        const int column = static_cast<int>(rows[static_cast<std::size_t>(titleRow - 1)].indexOf(title)) + 1;
        for (int row = titleRow + 1; row <= static_cast<int>(rows.size()); ++row)
            if (book.cell(sheet, row, keyColumn) == key &&
                (second.isEmpty() || book.cell(sheet, row, secondColumn) == second))
                return std::pair{book.cell(sheet, row, column), book.isText(sheet, row, column)};
        // This marker equals none of the expected values, so a row that was not found fails the
        // comparison.
        return std::pair{QString("<none>"), true};
    };
    // Each case is looked up on both sheets and must have the same text and the same cell type on
    // each. The last two rows show the contrast: 050 stays text, while 50 becomes a number.
    const struct {
        const char* tech;
        const char* column; // title on the type sheet
        const char* paramId;
        const char* shown;
        bool text;
    } cases[] = {
        {"WHG-Code-UEF058", "Scale_Basis_Type", "1", "Each", true},
        {"WHG-Code-UEF058", "Scale_Basis_Value", "2", "1", false},
        {"WHG-Code-UEF058", "UEF", "14", "0.58", false},
        {"WHG-Code-UEF058", "Volume_gal", "15", "050", true},
        {"WHG-UEF070-50gal", "UEF", "14", "0.7", false},
        {"WHG-UEF070-50gal", "Volume_gal", "15", "50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tech) + " " + c.column);
        EXPECT_EQ(find("WH_Gas", 7, c.tech, 1, c.column), (std::pair{QString(c.shown), c.text}));
        EXPECT_EQ(find("TechID2Param", 3, c.tech, 2, "ParamVal", c.paramId, 3),
                  (std::pair{QString(c.shown), c.text}));
    }
    // The technology's ID and its description stay text.
    EXPECT_EQ(find("WH_Gas", 7, "WHG-UEF070-50gal", 1, "TechID"),
              (std::pair{QString("WHG-UEF070-50gal"), true}));
}

} // namespace
