/*
 * Checks the catalog list, the measure list and the support-table look-ups against demo databases
 * whose record IDs serve as expected values. The base fixture opens the connection and hands the
 * lists pointers to its own options, log and colours, so a test sets options first, then loads,
 * then reads the effects from the same members. DemoMeasures adds a loaded measure list, and
 * DemoSupport a look-up on the same connection. Many tests move the current record with locate and
 * then read a panel, which describes that record.
 */
#include "browse/catalog_list.h"
#include "browse/measure_list.h"
#include "model/selection_options.h"
#include "model/support_lookup.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vanto;

// GoogleTest finds this printer through the namespace of QString, the global one. Inside the
// unnamed namespace below it would not be found, and failures would show the strings in a less
// readable form.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The catalog and measure lists over the demo data, read with the public account.
class DemoLists : public ::testing::Test {
protected:
    void SetUp() override { open("exante"); }

    // Kept apart from SetUp so that a test can move to another database. The skip macro returns
    // from this function only, so a derived SetUp has to ask IsSkipped itself.
    void open(const QString& database) {
        test::connectAsPublic(db, database);
        if (db.queryValue("SELECT count(*) FROM exante.\"Implementation\"").toLongLong() == 0)
            GTEST_SKIP() << "no demo data in " << database.toStdString();
    }

    // The returned struct points into the fixture, so a list built from it must not outlive the
    // test. Messages the lists report are collected in the messages member, where a test can check
    // that there were none.
    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.sqlLog = &log;
        s.colors = &colors;
        s.programOptions = &programOptions;
        s.report = [this](const QString& m) { messages << m; };
        return s;
    }

    // Fetches expected values from the database itself, so that descriptions and years need not be
    // repeated in the tests.
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db.queryValue(sql, params).toString();
    }

    // Drops order and repeats, for tests that ask which values occur at all.
    static QSet<QString> distinct(const DataSet& data, const char* field) {
        const QStringList values = column(data, field);
        return {values.begin(), values.end()};
    }

    static QStringList column(const DataSet& data, const char* field) {
        QStringList values;
        // The field's position is looked up once, before the loop over the rows.
        const int c = data.fieldIndex(QString::fromLatin1(field));
        for (int r = 0; r < data.recordCount(); ++r)
            values << data.asString(data.recordAt(r), c);
        return values;
    }

    // Every status and every measure type but "NA".
    void showEverything() {
        // The flags for Available and Proposed are not touched here; the catalog test expects
        // those statuses too, so they rest on the defaults of SelectionOptions.
        options.notAvailable = options.statusOther = true;
        options.component = options.basis = options.measTypeOther = true;
    }

    // Declared first and therefore destroyed last, after the other members of this fixture and
    // those of the derived ones.
    Connection db;
    SelectionOptions options;
    SqlLog log;
    ColorScheme colors = ColorScheme::defaults();
    ProgramOptions programOptions;
    QStringList messages;
};

// --- Measure catalog

TEST_F(DemoLists, CatalogLoadsTheSelectedRecordsAndLogsItsStatement) {
    showEverything();
    CatalogList catalog(services());
    int loaded = 0;
    // The counter is connected before the load, since a signal sent earlier would be missed;
    // exactly one is expected.
    QObject::connect(&catalog, &CatalogList::loaded, [&] { ++loaded; });
    ASSERT_TRUE(catalog.load(1200));
    EXPECT_EQ(loaded, 1);
    const QStringList ids = column(catalog.dataSet(), "ImplementationID");
    const QSet<QString> statuses = distinct(catalog.dataSet(), "Status");
    EXPECT_EQ(statuses, (QSet<QString>{"Available", "Proposed", "NotAvailable", "Other"}))
        << "with all four statuses neither NULL nor Legacy records are listed";
    EXPECT_FALSE(ids.contains("SDG00009")) << "NULL status";
    // This record names measure RETIRED-001, which has no definition, as the panel test below
    // shows. The list must not drop a record because its measure is missing.
    EXPECT_TRUE(ids.contains("SCE00061")) << "a record without a measure";
    EXPECT_EQ(log.lines().first(), sqlheader::implementation);
    // Comparing the whole log text proves that the load wrote one header and one statement and
    // nothing else.
    EXPECT_EQ(log.text(), sqlheader::implementation + '\n' + catalog.dataSet().sql());
    EXPECT_EQ(catalog.validityLabel(), "(not filtered by StartDate and ExpiryDate)");
    EXPECT_TRUE(messages.isEmpty());

    const GridColumns& columns = catalog.columns();
    EXPECT_TRUE(columns[0].pickList.isEmpty()) << "the first column has no pick list";
    const GridColumn& pa = columns[FindColumnByField(columns, "PA")];
    EXPECT_EQ(pa.pickList, (QStringList{"Oth", "PGE", "SCE", "SCG", "SDG"}));
    EXPECT_FALSE(columns[FindColumnByField(columns, "ReviewStatus")].visible) << "official database";
    EXPECT_EQ(columns[FindColumnByField(columns, "TechType")].color, colors.classificationFields);
}

TEST_F(DemoLists, CatalogForTheEntirePeriodNeedsTheRecordsOwnStartDate) {
    showEverything();
    // Both flags together with the two dates ask for validity during the whole of 2020, as the
    // label checked at the end spells out.
    options.validDates = options.validThru = true;
    options.startDate = {2020, 1, 1};
    options.endDate = {2020, 12, 31};
    CatalogList catalog(services());
    ASSERT_TRUE(catalog.load(1200));
    const QStringList ids = column(catalog.dataSet(), "ImplementationID");
    EXPECT_FALSE(ids.contains("PGE00007")) << "no own start date, although its measure has one";
    EXPECT_TRUE(ids.contains("SCE00001"));
    EXPECT_EQ(catalog.validityLabel(), "valid for entire period: " + formatShortDate({2020, 1, 1}) +
                                           " through " + formatShortDate({2020, 12, 31}));
}

TEST_F(DemoLists, CatalogPanelsShowTheCostIdsThatApply) {
    showEverything();
    CatalogList catalog(services());
    ASSERT_TRUE(catalog.load(1200));
    // The aggregate returns exactly one row even when a cost ID occurs several times or not at
    // all.
    const auto costDesc = [&](const QString& id) {
        return value("SELECT max(\"Description\") FROM exante.\"MeasureCost\" WHERE \"MeasCostID\" = $1",
                     {id});
    };
    // The expected state of a cost field that does not apply: empty texts and a false flag.
    const DetailField off{{}, {}, false};

    // The panel is read again after each locate, because p is a copy and keeps describing the
    // earlier record. The cases differ in the record's own cost ID: "None" also switches off the
    // measure's, an empty one lets the measure's stand, and a filled one replaces it.
    ASSERT_TRUE(catalog.dataSet().locate("ImplementationID", "PGE00012"));
    CatalogPanel p = catalog.panel();
    EXPECT_EQ(p.impStdCostId, off) << "StdCostID None";
    EXPECT_EQ(p.measStdCostId, off) << "None also drops the measure's CLEDFIX-002-SC";
    EXPECT_EQ(p.measMsrCostId, (DetailField{"CLEDFIX-002-MC", costDesc("CLEDFIX-002-MC"), true}));
    EXPECT_EQ(p.statusLook, StatusLook::Review);

    ASSERT_TRUE(catalog.dataSet().locate("ImplementationID", "PGE00003"));
    p = catalog.panel();
    EXPECT_EQ(p.impMsrCostId, off) << "an empty catalog cost ID";
    EXPECT_EQ(p.measMsrCostId, (DetailField{"CCHILL-002-MC", costDesc("CCHILL-002-MC"), true}));
    EXPECT_EQ(p.expiryDate.text, formatShortDate({2023, 12, 31}));

    ASSERT_TRUE(catalog.dataSet().locate("ImplementationID", "SCE00001"));
    p = catalog.panel();
    EXPECT_EQ(p.impMsrCostId, (DetailField{"SCE00001-MC", costDesc("SCE00001-MC"), true}));
    EXPECT_EQ(p.measMsrCostId, off);
    EXPECT_EQ(p.catalogId.hint, "1");

    ASSERT_TRUE(catalog.dataSet().locate("ImplementationID", "SCE00061"));
    // The ID itself is still shown for a measure without a definition; only its hint stays empty.
    p = catalog.panel();
    EXPECT_EQ(p.measureId.text, "RETIRED-001");
    EXPECT_EQ(p.measureId.hint, "") << "no measure definition";
}

TEST_F(DemoLists, CatalogSearchesFiltersAndTheListFilter) {
    showEverything();
    CatalogList catalog(services());
    ASSERT_TRUE(catalog.findById("CLEDFIX-002-SC", kCatalogSearchCostFields, 1200));
    EXPECT_EQ(column(catalog.dataSet(), "ImplementationID"),
              (QStringList{"PGE00012", "SCE00013", "SDG00014"}));
    // The three records found share one measure, and it appears once in the first list: IDs are
    // collected without repeats.
    EXPECT_EQ(catalog.listIds(),
              (CatalogListFilter{{"CLEDFIX-002"}, {"CLEDFIX-002-MC", "SCE00013-MC", "CLEDFIX-002-SC"}}));

    const int all = catalog.removeFilters();
    EXPECT_EQ(all, catalog.dataSet().recordCount());
    // The search had left three records, so a larger count shows that its restriction is really
    // gone.
    EXPECT_GT(all, 3);
    EXPECT_EQ(catalog.searchText, "");
    QStringList ids = column(catalog.dataSet(), "ImplementationID");
    QStringList sorted = ids;
    sorted.sort();
    EXPECT_EQ(ids, sorted) << "sorted by ImplementationID";

    NavigationRequest request;
    request.target = NavTarget::Catalog;
    request.techType = "NoSuchType";
    // A target that matches nothing returns a message; a successful navigation returns no value,
    // as the second call shows.
    EXPECT_EQ(catalog.applyNavigation(request, 1200), NavigationMissMessage(NavTarget::Catalog));
    // The same request is used again with a tech type read from CCHILL-002. CCHILL-001 shares that
    // type, so both measures are expected.
    request.techType =
        value("SELECT \"TechType\" FROM exante.\"Measure\" WHERE \"MeasureID\" = 'CCHILL-002'");
    EXPECT_EQ(catalog.applyNavigation(request, 1200), std::nullopt);
    EXPECT_EQ(distinct(catalog.dataSet(), "MeasureID"), (QSet<QString>{"CCHILL-001", "CCHILL-002"}));

    ASSERT_TRUE(catalog.reload(1200));
    // The count equals the one from removeFilters, so the reload brought back the full list and
    // not the navigated part.
    EXPECT_EQ(catalog.rowCount(), all) << "a reload drops the filters";
    for (const GridColumn& c : catalog.columns())
        EXPECT_EQ(c.titleState, TitleState::Normal) << c.field.toStdString();
}

TEST_F(DemoLists, ReviewColumnsShowOnThePreliminaryDatabase) {
    // SetUp has already opened the other database; this call connects the same object to the
    // preliminary one before the lists are built.
    open("currentbp");
    CatalogList catalog(services());
    ASSERT_TRUE(catalog.load(1200));
    const GridColumns& c = catalog.columns();
    EXPECT_TRUE(c[FindColumnByField(c, "ReviewComment")].visible);
    EXPECT_LE(c[FindColumnByField(c, "ReviewComment")].width, 340);
    MeasureList measures(services());
    ASSERT_TRUE(measures.load());
    EXPECT_TRUE(measures.columns()[FindColumnByField(measures.columns(), "Status")].visible);
}

TEST_F(DemoLists, NothingLoadsWhenTheConnectionCheckFails) {
    BrowseServices s = services();
    // The connection itself is open and usable, so nothing but this check can stop the loads. The
    // empty log shows that they end before any statement is noted.
    s.ensureConnected = [] { return false; };
    CatalogList catalog(s);
    MeasureList measures(s);
    EXPECT_FALSE(catalog.load(1200));
    EXPECT_FALSE(measures.load());
    EXPECT_FALSE(catalog.isOpen());
    EXPECT_FALSE(measures.isOpen());
    EXPECT_TRUE(log.lines().isEmpty());
}

// --- Measures

class DemoMeasures : public DemoLists {
protected:
    void SetUp() override {
        DemoLists::SetUp();
        // A skip in the base SetUp does not leave this function; without the test the list would
        // be loaded from a database without demo data.
        if (IsSkipped())
            return;
        showEverything();
        // The list is created here and not as a plain member because it needs the connection and
        // the options to be ready.
        list = std::make_unique<MeasureList>(services());
        QObject::connect(list.get(), &MeasureList::activationRequested, [this] { ++activations; });
        ASSERT_TRUE(list->load());
    }

    // Reads a field of the current record, so the answer changes with each locate or jump.
    QString current(const char* field) const { return RowReader(list->measures()).text(field); }

    std::unique_ptr<MeasureList> list;
    int activations = 0;
};

TEST_F(DemoMeasures, LoadLogsTheMeasureStatementAndSkipsTheTemplate) {
    EXPECT_EQ(log.lines().first(), sqlheader::measures);
    EXPECT_FALSE(column(list->measures(), "MeasureID").contains("TEMPLATE"));
    EXPECT_FALSE(column(list->measures(), "MeasType").contains("NA"));
    // After a load the first record is current, which is why the panel on the next line must show
    // the first measure ID of the column.
    EXPECT_EQ(list->measures().recNo(), 0);
    EXPECT_EQ(list->panel().measureId.text, column(list->measures(), "MeasureID").first());
    EXPECT_EQ(list->columns()[0].width, 260);
    EXPECT_TRUE(list->qualifiers().isOpen());
}

TEST_F(DemoMeasures, PanelsOfDemoMeasures) {
    struct Case {
        const char* measure;
        QString codeStd, pre, preTech, ieTable;
    } cases[] = {
        {"CCHILL-001", "36.00", "90.00", "Chill-Pre-Ratio", "na"},
        {"CLEDLMP-001", "34.00", "51.00", "Inc-A19-60W", "na"},
        {"CLEDLMP-002", "31.00", "0.00", "na", "na"},
        {"RHPWH-001", "0.00", "0.00", "ERWH-UEF090-50gal", "IE_WtrHt_Res"},
    };
    // The scales are compared as the text on display, with two decimals: "36.00" would not match
    // "36".
    for (const Case& c : cases) {
        ASSERT_TRUE(list->measures().locate("MeasureID", c.measure));
        const MeasurePanel& p = list->panel();
        EXPECT_EQ(p.codeStdScale.text, c.codeStd) << c.measure;
        EXPECT_EQ(p.preScale.text, c.pre) << c.measure;
        EXPECT_EQ(p.tech.preTechId.text, c.preTech) << c.measure;
        EXPECT_EQ(p.ieTable.text, c.ieTable) << c.measure;
    }
    ASSERT_TRUE(list->measures().locate("MeasureID", "RHPUMP-001"));
    EXPECT_EQ(list->panel().qualifiers.items, (QStringList{"Tier1_2013", "Tier1_2017", "Tier2"}));
    // The choice switches the dependent fields as well: the energy impact ID becomes that of the
    // second tier, and the impact request carries the same qualifier and its version.
    list->chooseQualifier("Tier2");
    EXPECT_EQ(list->panel().energyImpactId.text, "RHPUMP-001-T2");
    const ImpactRequest r = list->impactRequest();
    EXPECT_EQ(r.qualifier, "Tier2");
    EXPECT_EQ(r.version, "ExAnte2015");
    ASSERT_TRUE(list->measures().locate("MeasureID", "RCLW-001"));
    // No choice is made for this measure; the selection comes from moving to the record.
    EXPECT_EQ(list->panel().qualifiers.selectedQualifier(), "Tier2") << "the preferred qualifier";
}

TEST_F(DemoMeasures, LoadImpMeasureBranches) {
    QString msg;
    EXPECT_FALSE(list->loadImpMeasure("NOSUCH-001", "None", msg));
    EXPECT_EQ(msg, kMeasureNotAvailable);

    // The message is an output argument shared by the calls, so the text of the failed call is
    // cleared first.
    msg.clear();
    EXPECT_TRUE(list->loadImpMeasure("RHPUMP-001", "na", msg));
    EXPECT_EQ(current("MeasureID"), "RHPUMP-001");
    EXPECT_EQ(list->panel().qualifiers.selectedQualifier(), "Tier1_2013") << "the box is left alone";
    const QString techType = current("TechType");
    // The jump narrows the list to the tech type of the measure found, and the title of that
    // column marks the filter.
    EXPECT_EQ(distinct(list->measures(), "TechType"), QSet<QString>{techType});
    EXPECT_EQ(list->columns()[FindColumnByField(list->columns(), "TechType")].titleState,
              TitleState::Filtered);

    EXPECT_TRUE(list->loadImpMeasure("RHPUMP-001", "Tier2", msg));
    EXPECT_EQ(list->panel().qualifiers.selectedQualifier(), "Tier2");
    EXPECT_EQ(list->panel().energyImpactId.text, "RHPUMP-001-T2");
    EXPECT_EQ(list->panel().qualVersion.text, "ExAnte2015");

    // One measure ID exists in several versions, and here the qualifier argument picks the
    // version. Going back to TARN2016 at the end shows that an earlier jump does not hide the
    // other version.
    for (const char* version : {"TARN2016", "TARN2019", "TARN2016"}) {
        EXPECT_TRUE(list->loadImpMeasure("RTSTAT-001", version, msg)) << version;
        EXPECT_EQ(current("Version"), version);
    }

    EXPECT_FALSE(list->loadImpMeasure("RHPUMP-001", "Tier9", msg));
    EXPECT_EQ(msg, kQualifierNotInMeasure + "Tier9");
    // One call for the unknown measure, one with "na", one with Tier2, three for the versions and
    // one with Tier9 make seven. Calls that return false count too, while the load in SetUp does
    // not.
    EXPECT_EQ(activations, 7) << "each call brings the measures tab into view";
}

TEST_F(DemoMeasures, GetMeasureQualsBranches) {
    const QString from2019 = formatShortDate({2019, 1, 1});
    const QString to2014 = formatShortDate({2014, 12, 31});
    // An empty start or expiry leaves that side of the period open. The found flag concerns the
    // measure and not the qualifier: the last case finds its measure but expects an empty list and
    // no message.
    struct Case {
        const char* name;
        const char* measure;
        const char* qualifier;
        QString start, expiry;
        bool found;
        QStringList qualifiers;
        QString message;
    } cases[] = {
        {"unknown measure", "NOSUCH-001", "", "", "", false, {}, kMeasureNotFoundPrefix + "NOSUCH-001"},
        {"no group, qualifier given", "CCASE-001", "Tier1", "", "", true, {"None"}, kQualifierIgnoredMessage},
        {"no group, none given", "CCASE-001", "None", "", "", true, {"None"}, ""},
        {"one of the group's", "RHPUMP-001", "Tier2", from2019, "", true, {"Tier2"}, ""},
        {"a group of one",
         "RFURN-001",
         "Other",
         "",
         "",
         true,
         {"Single"},
         kSingleQualifierMessage + "Single"},
        {"a measure option in the period", "RHPUMP-001", "Tier1", from2019, "", true, {"Tier1_2017"}, ""},
        {"the default option, open start",
         "RHPUMP-001",
         "Tier9",
         "",
         formatShortDate({2023, 12, 31}),
         true,
         {"Tier1_2013", "Tier1_2017"},
         ""},
        {"nothing in the period", "CLEDLMP-002", "X", "", to2014, true, {}, ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with old content, so a call that left them untouched would fail. This
        // matters most for the cases that expect an empty list or message.
        QStringList qList{"stale"};
        QString msg = "stale";
        EXPECT_EQ(list->getMeasureQuals(c.measure, c.qualifier, c.start, c.expiry, qList, msg), c.found)
            << c.name;
        EXPECT_EQ(qList, c.qualifiers) << c.name;
        EXPECT_EQ(msg, c.message) << c.name;
    }
    QStringList qList;
    QString msg;
    // Tier1 stands for the two options Tier1_2013 and Tier1_2017, and a period starting in 2019
    // leaves the second. The date is given in ISO form here, unlike the short form in the table
    // above.
    list->getMeasureQuals("RHPUMP-001", "Tier1", "2019-01-01", "", qList, msg);
    EXPECT_EQ(qList, QStringList{"Tier1_2017"}) << "ISO dates read too";
    // The data set still holds both Tier1 options: the period narrows the returned list but not
    // the rows kept here.
    EXPECT_EQ(column(list->qualifiers(), "MeasQualifier"), (QStringList{"Tier1_2013", "Tier1_2017"}))
        << "the qualifiers keep the option filter";
}

TEST_F(DemoMeasures, NavigationAndCatalogListFilter) {
    NavigationRequest request;
    // The category comes from a known measure, so the navigation is sure to have a match.
    request.useCategory =
        value("SELECT \"UseCategory\" FROM meas.\"MeasureExt\" WHERE \"MeasureID\" = 'CCHILL-001'");
    EXPECT_EQ(list->applyNavigation(request), std::nullopt);
    for (const QString& category : column(list->measures(), "UseCategory"))
        EXPECT_EQ(category, request.useCategory);
    // The request keeps its valid category; the unknown group alone makes the combination miss.
    request.techGroup = "NoSuchGroup";
    EXPECT_EQ(list->applyNavigation(request), NavigationMissMessage(NavTarget::Measures));

    // Two IDs give three rows because a measure may have several versions; RTSTAT-001 is present
    // as TARN2016 and TARN2019.
    EXPECT_EQ(list->filterColumn("MeasureID", {"CLEDFIX-002", "RTSTAT-001"}), 3);
    list->resetFilters();
    EXPECT_GT(list->rowCount(), 3);
}

// --- Support-table look-ups

class DemoSupport : public DemoLists {
protected:
    SupportLookupOutcome find(SupportLookupField field, const QString& value) {
        return lookup.find(supportLookupFor(field, value));
    }
    // The look-up is built before SetUp connects, so at this point it receives the address of a
    // connection that is not yet open.
    SupportLookup lookup{&db};
};

TEST_F(DemoSupport, LookUpsWordTheirConfirmation) {
    const auto desc = [&](const char* sql) { return "Description: " + value(QString::fromUtf8(sql)); };
    // The EUL and RUL cases read the same record and expect the same label; they differ in the
    // line with the years.
    struct Case {
        SupportLookupField field;
        const char* value;
        QStringList middle; // the lines between the header and the question
        const char* question;
        const char* label;
    } cases[] = {
        {SupportLookupField::DeliveryType,
         "DirInstall",
         {desc(
             "SELECT \"DeliveryTypeDesc\" FROM spt.\"DeliveryType\" WHERE \"DeliveryType\" = 'DirInstall'")},
         "Go to Support table for details?",
         "Delivery Types"},
        {SupportLookupField::EUL,
         "HVAC-HP",
         {"EUL_Yrs = " + value("SELECT \"EUL_Yrs\" FROM costeff.\"EUL\" WHERE \"EUL_ID\" = 'HVAC-HP'"),
          desc("SELECT \"Description\" FROM costeff.\"EUL\" WHERE \"EUL_ID\" = 'HVAC-HP'")},
         "Go to Support table for details?",
         "Effective Useful Lives"},
        {SupportLookupField::RUL,
         "HVAC-HP",
         {"RUL_Yrs = " + value("SELECT \"RUL_Yrs\" FROM costeff.\"EUL\" WHERE \"EUL_ID\" = 'HVAC-HP'"),
          desc("SELECT \"Description\" FROM costeff.\"EUL\" WHERE \"EUL_ID\" = 'HVAC-HP'")},
         "Go to Support table for details?",
         "Effective Useful Lives"},
        {SupportLookupField::QualifierGroup,
         "RHPUMP-001-Q",
         {"Number of records = 3"},
         "Go to filtered Support table for details?",
         "Measure Qualifiers"},
        {SupportLookupField::EnergyImpactType,
         "DirectIE",
         {desc("SELECT \"MeasImpactCalcDesc\" FROM spt.\"MeasImpactCalcType\" WHERE \"MeasImpactCalcType\" = "
               "'DirectIE'")},
         "Go to Support table for details?",
         "Impact Calculation Types"},
    };
    for (const Case& c : cases) {
        const SupportLookupRequest request = supportLookupFor(c.field, c.value);
        const SupportLookupOutcome outcome = lookup.find(request);
        // The message has two header lines, the middle lines, an empty line and the question. For
        // the qualifier group the middle is "Number of records = 3", and the question speaks of a
        // filtered table.
        const QStringList expected = QStringList{"Table Name: " + request.tableName,
                                                 "for " + request.findCol + " = " + c.value + ":"} +
                                     c.middle + QStringList{"", c.question};
        EXPECT_EQ(outcome.kind, SupportLookupOutcome::Kind::Found) << c.value;
        EXPECT_EQ(outcome.message, expected.join('\n'));
        EXPECT_EQ(outcome.label, c.label);
        EXPECT_TRUE(outcome.showMessage);
        // Only a request that filters leaves the table narrowed; its three rows match the record
        // count named in the message.
        if (request.filters()) {
            EXPECT_EQ(lookup.table().recordCount(), 3) << "the qualifier table stays filtered to the group";
        }
    }
}

TEST_F(DemoSupport, MissingTablesAndRecords) {
    // The table exists but has no such record, which is reported differently from an unknown table
    // in the next case.
    const SupportLookupOutcome missing = find(SupportLookupField::NTG, "No-Such-NTG");
    EXPECT_EQ(missing.kind, SupportLookupOutcome::Kind::RecordNotFound);
    EXPECT_EQ(missing.message, "Record for NTG:No-Such-NTG not found in support table: NTG.");

    // The request starts from a valid field, and its table name is then replaced to reach the case
    // of an unlisted table.
    SupportLookupRequest request = supportLookupFor(SupportLookupField::PA, "PGE");
    request.tableName = "NoSuchTable";
    request.quiet = true;
    const SupportLookupOutcome noTable = lookup.find(request);
    EXPECT_EQ(noTable.kind, SupportLookupOutcome::Kind::TableNotListed);
    EXPECT_EQ(noTable.message, "Support Table: NoSuchTable not found.");
    // A quiet request still gets its message text; only the flag that asks for showing it is off.
    EXPECT_FALSE(noTable.showMessage);

    // The same look-up object succeeds after two misses, so a failed search does not block later
    // ones.
    const SupportLookupOutcome ntg = find(SupportLookupField::NTG, "Com-Ltg");
    EXPECT_EQ(ntg.kind, SupportLookupOutcome::Kind::Found) << "the first of several rows";
    EXPECT_TRUE(ntg.message.contains("NTGR_kWh = "));
}

} // namespace
