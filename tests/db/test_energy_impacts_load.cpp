/*
 * Checks loading of energy impact rows against the demo database, from the measure panel through
 * to the grid, the detail panels and the chart. The base fixture connects, loads the measure list
 * and builds the loader; a test then turns a measure into a request, loads it and inspects the
 * table, header, log and the recorded busy, message and window calls. Expected figures mostly come
 * from separate counts or values queried from the stored tables, not from the loader itself. The
 * chart fixture extends this by loading one measure first and comparing the points of each series
 * with such counts. When the impact table is empty, the tests are skipped.
 */
#include "browse/measure_list.h"
#include "impacts/chart_data.h"
#include "impacts/energy_impacts.h"
#include "support/pg_env.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vanto;

// GoogleTest finds this overload by argument-dependent lookup, and QString belongs to the global
// namespace, so the function has to stay outside the anonymous namespace below. It makes failed
// comparisons show readable text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Carries the "update:" prefix that the updateBusy callback of the fixture adds, so it can be
// compared with recorded entries directly.
const QString kLoadingOptions = QStringLiteral("update:Loading Impact Table control options ...");

// What the window side of a load was asked to do.
class RecordingView : public ImpactLoadView {
public:
    // Set by a test before it loads; with the default, a load is answered as if no chart window
    // existed.
    bool open = false;
    QStringList calls;

    bool chartOpen() const override { return open; }
    void showChart() override { calls << QStringLiteral("chart"); }
    void showImpactsTab() override { calls << QStringLiteral("tab"); }
    // Records the label with the call, so a single list comparison checks the order of the calls
    // and the argument together.
    void reloadChart(const QString& perUnitLabel) override { calls << "reload:" + perUnitLabel; }
};

// LoadEnergyImpacts over the demo data, fed by the measure list's panel as the measures tab
// shows it, with the public account.
class DemoImpacts : public ::testing::Test {
protected:
    // The order matters: the connection comes first because the row count, the list and the loader
    // use it, and the options are set before the list loads with them.
    void SetUp() override {
        db.setServer(test::pgHost());
        db.setPort(test::pgPort());
        db.setDatabase(QStringLiteral("exante"));
        db.setUserName(test::demoAccount("PublicUser"));
        db.setPassword(test::demoAccount("PublicPassword"));
        db.connectToServer();
        // GTEST_SKIP returns from this function only, leaving list and impacts null. A derived
        // SetUp has to check for the skip before it uses them.
        if (db.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\"").toLongLong() == 0)
            GTEST_SKIP() << "no demo data";
        options.notAvailable = options.statusOther = true;
        options.component = options.basis = options.measTypeOther = true;
        list = std::make_unique<MeasureList>(services());
        ASSERT_TRUE(list->load());
        impacts = std::make_unique<EnergyImpacts>(services());
        impacts->setView(&view);
    }

    // Each call builds a new bundle, but all of them point at the same fixture members. The
    // callbacks capture this and read the members when called, so changing connected during a test
    // affects objects that already exist.
    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.sqlLog = &log;
        s.colors = &colors;
        s.ensureConnected = [this] { return connected; };
        s.report = [this](const QString& m) { messages << m; };
        s.showBusy = [this](const QString& m) { busy << "show:" + m; };
        s.updateBusy = [this](const QString& m) { busy << "update:" + m; };
        s.hideBusy = [this] { busy << QStringLiteral("hide"); };
        return s;
    }

    // The measure panel on a measure and qualifier ("None" for a measure without qualifiers).
    MeasureImpactSource sourceFor(const QString& measureID, const QString& qualifier) {
        // EXPECT is used because the ASSERT macros return without a value and so cannot appear in
        // a function that returns one. After a failure the source is still built from whatever the
        // panel holds.
        QString msg;
        EXPECT_TRUE(list->loadImpMeasure(measureID, qualifier, msg)) << msg.toStdString();
        return impactSourceFor(list->panel(), options);
    }

    // Clears the recordings first, so what a test sees afterwards belongs to this load alone. A
    // sourceFor call written as the argument runs before the clearing, so anything it reported is
    // dropped too. The log is not cleared here.
    ImpactLoadResult load(const MeasureImpactSource& source, bool fillPickLists = true,
                          const QString& filter = {}, const QString& prefix = {}, bool showTab = true) {
        busy.clear();
        messages.clear();
        view.calls.clear();
        return impacts->LoadEnergyImpacts(source, fillPickLists, filter, prefix, showTab);
    }

    // Goes through recordAt, so it follows the rows the table currently shows: with a filter on,
    // hidden rows are not included.
    QStringList column(const char* field) const {
        const DataSet& data = impacts->dataSet();
        const int c = data.fieldIndex(QString::fromLatin1(field));
        QStringList values;
        for (int r = 0; r < data.recordCount(); ++r)
            values << data.asString(data.recordAt(r), c);
        return values;
    }

    // Keeps the list in a variable because both iterators must come from the same list; two calls
    // to column would give iterators of unrelated temporaries.
    QSet<QString> distinct(const char* field) const {
        const QStringList values = column(field);
        return {values.begin(), values.end()};
    }

    // The field must be one of the grid's columns, since the index found is used without a check.
    const GridColumn& gridColumn(const char* field) const {
        const GridColumns& columns = impacts->columns();
        return columns[static_cast<std::size_t>(FindColumnByField(columns, QString::fromLatin1(field)))];
    }

    // The stored rows of an impact set that the direct statement shows: Flag > 0, the general
    // vintages, PAs with a description row.
    qint64 shownStoredRows(const QString& id, const QString& version, const QString& paCondition) {
        // The inner joins drop rows whose PA, building type, vintage or location has no
        // description row. The condition is appended after the last AND, so it must be a complete,
        // non-empty expression, and it needs the "e." prefix because the joined tables repeat
        // these column names.
        return db
            .queryValue(
                "SELECT count(*) FROM exante.\"EnergyImpact\" e JOIN spt.\"PA\" p ON p.\"PA\" = e.\"PA\" "
                "JOIN applic.\"BldgType\" t ON t.\"BldgType\" = e.\"BldgType\" "
                "JOIN applic.\"BldgVint\" v ON v.\"BldgVint\" = e.\"BldgVint\" "
                "JOIN applic.\"BldgLoc\" l ON l.\"BldgLoc\" = e.\"BldgLoc\" "
                "WHERE \"EnergyImpactID\" = $1 AND \"Version\" = $2 AND \"Flag\" > 0 "
                "AND e.\"BldgVint\" IN ('New', 'Ex', 'Any') AND " +
                    paCondition,
                {id, version})
            .toLongLong();
    }

    // Members are destroyed in reverse order, so the list and the loader declared last go before
    // the connection, options, log, colours and view they were given pointers to.
    Connection db;
    // Only the answer given by ensureConnected; setting it to false leaves the real connection
    // open, so the tests can still query the database.
    bool connected = true;
    SelectionOptions options;
    SqlLog log;
    ColorScheme colors = ColorScheme::defaults();
    QStringList messages;
    QStringList busy;
    RecordingView view;
    std::unique_ptr<MeasureList> list;
    std::unique_ptr<EnergyImpacts> impacts;
};

// One row of the table below. The texts are compared exactly, including a leading space in
// resultType, while busyText leaves out the recorder's "show:" prefix.
struct TypeCase {
    const char* measure;
    const char* qualifier;
    const char* calcType;
    const char* resultType;
    const char* busyText;
};

TEST_F(DemoImpacts, EveryCalculationTypeLoadsTheMeasureShownInThePanel) {
    // Scaled appears twice because it has two paths: CLEDLMP-001 with Std_OS takes the OS variant,
    // which gives the result type without the leading space.
    const TypeCase cases[] = {
        {"RCLW-001", "Tier2", "Standard", " Direct", "Loading Energy Impact data ..."},
        {"XLEDPRG-001", "None", "CrossMeasWtd", " Direct", "Loading Energy Impact data ..."},
        {"CCHILL-001", "Post2016", "Scaled", " Scaled", "Loading and Scaling Energy Impact data ..."},
        {"CLEDLMP-001", "Std_OS", "Scaled", "Scaled", "Loading and Scaling Energy Impact data ..."},
        {"CCASE-001", "None", "DirectIE", "DirectIE", "Loading IE table and Energy Impact data ..."},
        {"CLEDSIE-001", "None", "ScaledDirectIE", "ScaledDirectIE",
         "Loading IE table and Energy Impact data ..."},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.measure);
        const MeasureImpactSource source = sourceFor(c.measure, c.qualifier);
        // Makes sure the demo measure still has the calculation type its row stands for; otherwise
        // the checks below would exercise another path.
        ASSERT_EQ(source.request.enImpCalcType, c.calcType);
        ASSERT_EQ(load(source), ImpactLoadResult::Opened);
        const DataSet& data = impacts->dataSet();
        const QString id = source.request.energyImpactID;
        const QString version = source.request.version;

        EXPECT_EQ(impacts->resultType(), c.resultType);
        EXPECT_EQ(busy, (QStringList{"show:" + QString::fromLatin1(c.busyText), kLoadingOptions, "hide"}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(view.calls, QStringList{"tab"});
        EXPECT_EQ(impacts->header(), (ImpactHeader{id, c.measure, source.request.qualifier,
                                                   list->panel().description.text, version}));

        EXPECT_EQ(data.fieldNames(), impactResultColumns());
        // More than one row is needed for graphEnabled to be true further down.
        ASSERT_GT(data.recordCount(), 1);
        EXPECT_EQ(impacts->countText(), QString("count: %1").arg(data.recordCount()));
        EXPECT_TRUE(impacts->graphEnabled());
        EXPECT_EQ(distinct("EnergyImpactID"), QSet{id});
        EXPECT_EQ(gridColumn("Version").pickList, QStringList{version});
        EXPECT_FALSE(gridColumn("BldgHVAC").pickList.isEmpty());
        EXPECT_TRUE(gridColumn("NumUnit").pickList.isEmpty()) << "not a filter column";
        EXPECT_EQ(gridColumn("BldgLoc").color, colors.applicabilityFields);
        EXPECT_EQ(impacts->columns().front().width, 220);

        ASSERT_FALSE(log.lines().isEmpty());
        // The log is not cleared between cases, so finding this id on the first line requires each
        // load to start the log afresh.
        EXPECT_EQ(log.lines().front(), "-- SQL for retrieving EnergyImpacts for " + id);
        // The statement as sent, then the value of each parameter it was sent with.
        QStringList sent{data.sql()};
        // Parameters count from 0 in the list but from 1 in the statement, so a first value X is
        // expected as "-- $1 = 'X'".
        for (qsizetype p = 0; p < data.params().size(); ++p)
            sent << QString("-- $%1 = '%2'").arg(p + 1).arg(data.params()[p].toString());
        // Compared as one joined text, because a statement with line breaks may take up several
        // log lines.
        EXPECT_EQ(log.lines().mid(1).join(QLatin1Char('\n')), sent.join(QLatin1Char('\n')));
        EXPECT_FALSE(data.controlsDisabled());
    }
}

TEST_F(DemoImpacts, DirectLoadHoldsTheShownStoredRowsOfTheMeasurePA) {
    ASSERT_EQ(load(sourceFor("RCLW-001", "Tier2")), ImpactLoadResult::Opened);
    // The measure's own PA is SDG; rows stored for "Any" belong to the load as well, so both are
    // counted.
    EXPECT_EQ(impacts->dataSet().recordCount(),
              shownStoredRows("RCLW-001-T2", "ExAnte2015", "e.\"PA\" IN ('SDG', 'Any')"));
    EXPECT_EQ(distinct("PA"), (QSet<QString>{"SDG", "Any"}));
}

TEST_F(DemoImpacts, ScaledLoadMultipliesTheStoredValuesByThePanelFactors) {
    const MeasureImpactSource source = sourceFor("CCHILL-001", "Post2016");
    const double pre = source.request.preScale;
    const double code = source.request.codeScale;
    // A factor of zero would turn every comparison below into 0 against 0 and prove nothing.
    ASSERT_NE(pre, 0);
    ASSERT_NE(code, 0);
    ASSERT_EQ(load(source), ImpactLoadResult::Opened);
    const DataSet& data = impacts->dataSet();
    const char* const keys[] = {"PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc"};
    // Samples rows 0, 97, 194 and so on, since each row checked costs two queries.
    for (int row = 0; row < data.recordCount(); row += 97) {
        const int record = data.recordAt(row);
        // The id and version take $1 and $2. Each key is appended before its number is read from
        // the list size, so "PA" becomes $3 and "BldgLoc" $7.
        QVariantList params{source.request.energyImpactID, source.request.version};
        QString where;
        for (const char* key : keys) {
            params << data.asString(record, data.fieldIndex(key));
            where += QStringLiteral(" AND \"%1\" = $%2").arg(QLatin1String(key)).arg(params.size());
        }
        // A column name cannot be sent as a parameter, so it is put into the text, while the
        // values stay bound. The conditions are added after arg has run.
        const auto stored = [&](const char* value) {
            return db
                .queryValue(
                    QStringLiteral("SELECT \"%1\" FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1 "
                                   "AND \"Version\" = $2")
                            .arg(QLatin1String(value)) +
                        where,
                    params)
                .toDouble();
        };
        // The pre-existing columns are multiplied by the pre factor and the standard ones by the
        // code factor, so one column of each kind is checked. The kW figures are small, hence the
        // tighter tolerance.
        EXPECT_NEAR(data.asFloat(record, data.fieldIndex("APreWBkWh")), stored("APreWBkWh") * pre, 1e-6);
        EXPECT_NEAR(data.asFloat(record, data.fieldIndex("AStdEUkW")), stored("AStdEUkW") * code, 1e-9);
    }
}

TEST_F(DemoImpacts, BatchLoadsPutTheirCounterBeforeTheBusyTextAndSkipThePickLists) {
    const QString prefix = QStringLiteral("2/5 (ESC to quit): ");
    const std::pair<const char*, QString> cases[] = {
        {"CCASE-001", prefix + ": Loading IE table and Energy Impact data ..."},
        {"RREFR-002", prefix + "Loading Energy Impact data ..."},
    };
    for (const auto& [measure, busyText] : cases) {
        SCOPED_TRACE(measure);
        ASSERT_EQ(load(sourceFor(measure, "None"), false, {}, prefix, true), ImpactLoadResult::Opened);
        // With fillPickLists false there is no update entry for the control options between show
        // and hide.
        EXPECT_EQ(busy, (QStringList{"show:" + busyText, "hide"}));
        // The fixture is new for this test, so "count: 0" is the label's initial text, although
        // the table does hold rows.
        EXPECT_EQ(impacts->countText(), QStringLiteral("count: 0")) << "the count label is left alone";
        EXPECT_TRUE(gridColumn("PA").pickList.isEmpty());
        EXPECT_GT(impacts->dataSet().recordCount(), 1);
    }
}

TEST_F(DemoImpacts, DisplayGraphNeedsMoreThanOneRowAfterTheFilter) {
    const MeasureImpactSource source = sourceFor("RCLW-001", "Tier2");
    const QString oneRow = QStringLiteral("BldgLoc = \"CZ01\" AND BldgType = \"DMo\" AND PA = \"SDG\"");
    ASSERT_EQ(load(source, true, oneRow), ImpactLoadResult::Opened);
    EXPECT_EQ(impacts->dataSet().recordCount(), 1);
    EXPECT_TRUE(impacts->dataSet().isFiltered());
    EXPECT_EQ(impacts->dataSet().filterText(), oneRow);
    EXPECT_FALSE(impacts->graphEnabled());
    EXPECT_EQ(impacts->countText(), QStringLiteral("count: 1"));
    // The pick lists are filled from the filtered rows: the load holds both SDG and Any, but only
    // SDG passes the filter.
    EXPECT_EQ(gridColumn("PA").pickList, QStringList{"SDG"});

    ASSERT_EQ(load(source, true, QStringLiteral("BldgLoc = \"CZ01\" AND BldgType = \"DMo\"")),
              ImpactLoadResult::Opened);
    // Without the PA condition the same location and building type give two rows, one for SDG and
    // one for Any, which is just enough for the graph.
    EXPECT_EQ(impacts->dataSet().recordCount(), 2);
    EXPECT_TRUE(impacts->graphEnabled());

    ASSERT_EQ(load(source), ImpactLoadResult::Opened);
    EXPECT_FALSE(impacts->dataSet().isFiltered()) << "each load removes the filter";
    EXPECT_GT(impacts->dataSet().recordCount(), 2);
}

TEST_F(DemoImpacts, LoadsThatStopEarlyLeaveTheTableClosed) {
    const MeasureImpactSource good = sourceFor("RCLW-001", "Tier2");
    ASSERT_EQ(load(good), ImpactLoadResult::Opened);
    // Kept to show that a request refused for its type leaves the log of the previous load
    // untouched.
    const QStringList loggedBefore = log.lines();

    MeasureImpactSource unknown = good;
    unknown.request.enImpCalcType = QStringLiteral("Weighted");
    EXPECT_EQ(load(unknown), ImpactLoadResult::UnknownType);
    EXPECT_EQ(messages, QStringList{"Energy Impact Calculation Type not recognized: Weighted"});
    EXPECT_FALSE(impacts->dataSet().isOpen());
    EXPECT_FALSE(impacts->graphEnabled());
    EXPECT_EQ(impacts->resultType(), QStringLiteral(" Direct")) << "unchanged";
    EXPECT_EQ(log.lines(), loggedBefore);
    // The type is rejected before any busy text is shown, yet the hide still runs.
    EXPECT_EQ(busy, QStringList{"hide"});
    EXPECT_FALSE(impacts->dataSet().controlsDisabled());

    MeasureImpactSource noID = good;
    noID.request.energyImpactID.clear();
    EXPECT_EQ(load(noID), ImpactLoadResult::NoImpactID);
    EXPECT_TRUE(messages.isEmpty());
    // Unlike a failed connection, a missing id still updates the header and brings the tab
    // forward; only the table stays closed, and no message is given.
    EXPECT_TRUE(impacts->header().energyImpactID.isEmpty());
    EXPECT_EQ(impacts->header().measureID, QStringLiteral("RCLW-001"));
    EXPECT_FALSE(impacts->dataSet().isOpen());
    EXPECT_EQ(view.calls, QStringList{"tab"});

    // Loads again so that the next case has rows and a header that could be lost.
    ASSERT_EQ(load(good), ImpactLoadResult::Opened);
    const int rows = impacts->dataSet().recordCount();
    connected = false;
    // The connection is checked before anything is changed, so the header and rows of the previous
    // measure stay and the view is not called. Here the table remains open, unlike in the two
    // cases above.
    EXPECT_EQ(load(sourceFor("CCASE-001", "None")), ImpactLoadResult::NotConnected);
    EXPECT_EQ(impacts->header().measureID, QStringLiteral("RCLW-001"));
    EXPECT_EQ(impacts->dataSet().recordCount(), rows);
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST_F(DemoImpacts, ReloadRunsTheSameStatementKeepingTheFilter) {
    ASSERT_EQ(load(sourceFor("RCLW-001", "Tier2")), ImpactLoadResult::Opened);
    const QString sql = impacts->dataSet().sql();
    GridColumns& columns = impacts->columns();
    GridColumn& pa = columns[static_cast<std::size_t>(FindColumnByField(columns, "PA"))];
    // A column filter consists of the Filtered state plus the accepted values in pickList.
    // ImpactFilterChange turns these into the table's filter and returns the number of rows left.
    pa.titleState = TitleState::Filtered;
    pa.pickList = QStringList{"SDG"};
    const int sdgRows = impacts->ImpactFilterChange();
    EXPECT_EQ(sdgRows, shownStoredRows("RCLW-001-T2", "ExAnte2015", "e.\"PA\" = 'SDG'"));

    EXPECT_TRUE(impacts->reload());
    EXPECT_EQ(impacts->dataSet().sql(), sql);
    // The same count as before the reload shows that the filter is applied again to the freshly
    // read rows.
    EXPECT_EQ(impacts->dataSet().recordCount(), sdgRows);
    EXPECT_EQ(distinct("PA"), QSet<QString>{"SDG"});

    connected = false;
    EXPECT_FALSE(impacts->reload());
}

TEST_F(DemoImpacts, AnOpenChartWindowIsBroughtForwardUnlessTheViewButtonAsksForTheTab) {
    view.open = true;
    const MeasureImpactSource source = sourceFor("RCLW-001", "Tier2");
    const QString perEach = QStringLiteral("reload:All impacts are \"per Each\"");
    ASSERT_EQ(load(source, true, {}, {}, false), ImpactLoadResult::Opened);
    // The last argument of load decides which window comes forward when a chart is open: false
    // gives the chart, true the tab. The chart is reloaded in both cases, after the window call.
    EXPECT_EQ(view.calls, (QStringList{"chart", perEach}));
    ASSERT_EQ(load(source, true, {}, {}, true), ImpactLoadResult::Opened);
    EXPECT_EQ(view.calls, (QStringList{"tab", perEach}));
}

TEST_F(DemoImpacts, OSVariantLooksUpTheScaleValuesWhenTheMeasureScaleIsNotANumber) {
    const MeasureImpactSource shown = sourceFor("CLEDLMP-001", "Std_OS");
    ASSERT_TRUE(usesOSVariant(shown.request));
    ASSERT_EQ(load(shown), ImpactLoadResult::Opened);
    // Kept as the reference: the looked-up factors must lead to the same values as those taken
    // from the panel.
    const QStringList withPanelValues = column("APreWBkWh");

    // A local measure shows no technology scale values until they are looked up.
    MeasureImpactSource local = shown;
    // An empty text is not a number, which triggers the lookup. Both factors are set to 0 as well,
    // so correct rows can only come from the looked-up values.
    local.request.measScaleValue.clear();
    local.request.preScale = local.request.codeScale = 0;
    std::vector<TechScaleLookup> lookedUp;
    QObject::connect(impacts.get(), &EnergyImpacts::scaleValuesLookedUp,
                     [&lookedUp](const TechScaleLookup& v) { lookedUp.push_back(v); });
    ASSERT_EQ(load(local), ImpactLoadResult::Opened);
    // The signal must arrive exactly once per lookup, and the first load, which had the panel's
    // values, ran before the connection was made.
    ASSERT_EQ(lookedUp.size(), 1u);
    const TechScaleLookup& values = lookedUp.front();
    EXPECT_EQ(values.measure.value, shown.request.measScaleValue);
    EXPECT_DOUBLE_EQ(values.factors.preExisting, shown.request.preScale);
    EXPECT_DOUBLE_EQ(values.factors.codeStd, shown.request.codeScale);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(column("APreWBkWh"), withPanelValues);

    // Without technologies to look up, the totals cannot be computed and the rows get 0.
    MeasureImpactSource unknown = local;
    unknown.technologies.techBased = false;
    // A recognisable value for the message below, where it appears with two decimals as "51.00",
    // next to the empty measure scale.
    unknown.request.preScale = 51;
    ASSERT_EQ(load(unknown), ImpactLoadResult::Opened);
    EXPECT_EQ(messages,
              QStringList{"Unable to calculate the Pre-Existing total Watts for this measure using above "
                          "pre-existing delta Watts:\"51.00\" and the Measure Scale: \"\""});
    const QStringList zeros = column("APreEUkWh");
    EXPECT_EQ(QSet<QString>(zeros.begin(), zeros.end()), QSet<QString>{"0"});
}

TEST_F(DemoImpacts, DatabaseErrorEndsTheLoadAndReachesTheCaller) {
    MeasureImpactSource source = sourceFor("CCASE-001", "None");
    // Only the table name is changed, so the request passes the loader's own checks and fails when
    // the statement runs.
    source.request.ieTableName = QStringLiteral("IE_NotThere");
    busy.clear();
    EXPECT_THROW(impacts->LoadEnergyImpacts(source, true, {}, {}, true), DbError);
    // The exception must not skip the clean-up: the busy window is closed, the table is closed and
    // its controls are enabled again.
    EXPECT_EQ(busy.last(), QStringLiteral("hide"));
    EXPECT_FALSE(impacts->dataSet().isOpen());
    EXPECT_FALSE(impacts->dataSet().controlsDisabled());
    EXPECT_FALSE(impacts->graphEnabled());
}

TEST_F(DemoImpacts, DetailPanelsShowTheFirstRowWithThreeSignificantDigits) {
    ASSERT_EQ(load(sourceFor("RCLW-001", "Tier2")), ImpactLoadResult::Opened);
    // rowDisplay describes the current row, so the cursor is placed first.
    impacts->dataSet().first();
    // The first row in the statement's order: PA "Any", DMo, vintage and HVAC "Any", CZ01, stored
    // as APreWBkWh 95.86, APreEUtherm 11.3364, AStdEU 65.19 / 0.00847 / 7.7096.
    const ImpactRowDisplay d = impacts->rowDisplay();
    EXPECT_EQ(d.energyImpactID, QStringLiteral("RCLW-001-T2"));
    EXPECT_EQ(d.preWholeBuilding[0], QStringLiteral("95.9"));
    EXPECT_EQ(d.preEndUse[2], QStringLiteral("11.3"));
    // Rounding goes by significant digits, not decimals: 65.19 becomes 65.2 and 7.7096 becomes
    // 7.71, while 0.00847 already has three digits and stays.
    EXPECT_EQ(d.stdEndUse, (std::array<QString, 3>{"65.2", "0.00847", "7.71"}));
    EXPECT_EQ(d.programAdmin, QStringLiteral("Any program administrator"));
    EXPECT_EQ(d.buildingType, QStringLiteral("Double-wide Mobile Home"));
    EXPECT_EQ(d.buildingVintage, QStringLiteral("Any vintage"));
    EXPECT_EQ(d.location, QStringLiteral("Climate Zone 1"));
    EXPECT_EQ(d.hvacType, QStringLiteral("Any"));
    EXPECT_EQ(d.numberOfUnits, QStringLiteral("1.00"));
    EXPECT_EQ(d.measureArea, QStringLiteral("0"));
    EXPECT_EQ(d.perNorm, QStringLiteral("All impacts are \"per Each\""));
}

// --- The chart of a demo measure: RFURN-001 has four PAs, existing and new vintages, several HVAC
// types, three building types and seventeen locations.

class DemoChart : public DemoImpacts {
protected:
    void SetUp() override {
        DemoImpacts::SetUp();
        // A skip in the base SetUp returns only from that function; without this check sourceFor
        // would use a null list.
        if (IsSkipped())
            return;
        source = sourceFor("RFURN-001", "Single");
        ASSERT_EQ(load(source), ImpactLoadResult::Opened);
    }

    // The points a series should get: the stored rows of its PAs and vintage at the stepped value.
    int expectedPoints(int series, const QString& steppedField) {
        // Reads the vintage, HVAC type and step the chart has chosen, so it is valid only after
        // ConfigureChart. steppedField must be the field that is not on the x axis: BldgLoc when
        // building types are the categories, BldgType when locations are.
        const ChartSeriesDef& def = chartSeriesDefs()[static_cast<std::size_t>(series)];
        const QString vintage = def.newVintage ? QStringLiteral("New") : chart.choices.existingVintage;
        const QString pas = "'" + def.pas.join("','") + "'";
        return static_cast<int>(shownStoredRows(
            source.request.energyImpactID, source.request.version,
            "e.\"PA\" IN (" + pas + ") AND e.\"BldgVint\" = '" + vintage + "' AND e.\"BldgHVAC\" = '" +
                chart.choices.hvacType + "' AND e.\"" + steppedField + "\" = '" + chart.choices.step + "'"));
    }

    void expectPointsOfEverySeries(const QString& steppedField) {
        // The first five series are always drawn, the other five only with newVintage on. A series
        // that is not drawn must have no points left over from an earlier drawing.
        for (int s = 0; s < 10; ++s) {
            SCOPED_TRACE(chartSeriesDefs()[static_cast<std::size_t>(s)].title.toStdString());
            const ChartSeries& series = chart.series[static_cast<std::size_t>(s)];
            EXPECT_EQ(series.drawn, s < 5 || chart.settings.newVintage);
            EXPECT_EQ(static_cast<int>(series.points.size()),
                      series.drawn ? expectedPoints(s, steppedField) : 0);
        }
    }

    ChartTitles titles() const {
        const ImpactHeader& h = impacts->header();
        return {h.measureID, h.measureDescription, h.qualifier};
    }

    MeasureImpactSource source;
    // Keeps its settings, step and choices between ConfigureChart calls, which is what the
    // stepping tests rely on.
    ImpactChart chart;
};

TEST_F(DemoChart, FullReloadByBuildingTypeStepsThroughTheLocations) {
    // With false as the last argument the chart starts from the loaded rows and picks its own
    // step; the later calls pass true and keep the step that stepNext selected.
    chart.ConfigureChart(impacts->dataSet(), titles(), false, false);
    EXPECT_EQ(chart.choices.categories, (QStringList{"DMo", "MFm", "SFm"}));
    EXPECT_EQ(chart.choices.steps.size(), 17);
    EXPECT_EQ(chart.choices.step, QStringLiteral("IOU"));
    EXPECT_EQ(chart.choices.existingVintage, QStringLiteral("Ex"));
    EXPECT_EQ(chart.choices.hvacType, chart.choices.hvacTypes.front()) << "neither cWtd nor rWtd is loaded";
    EXPECT_GT(chart.choices.hvacTypes.size(), 1);
    EXPECT_TRUE(chart.choices.newEnabled);
    EXPECT_FALSE(chart.settings.newVintage);
    EXPECT_EQ(chart.texts.cycleCaption, QStringLiteral("BldgLoc"));
    // The steps form a ring. IOU is at index 16 of 17, so next wraps to index 0, CZ01, and
    // previous is index 15, CZ16.
    EXPECT_EQ(chart.texts.next, QStringLiteral("CZ01")) << "IOU is the last location";
    EXPECT_EQ(chart.texts.previous, QStringLiteral("CZ16"));
    EXPECT_EQ(chart.texts.measureLabel, QStringLiteral("Measure: RFURN-001"));
    EXPECT_EQ(chart.texts.qualifierLabel, QStringLiteral("Measure Qualifier: Single"));
    EXPECT_EQ(chart.texts.chartTitle, impacts->header().measureDescription);
    expectPointsOfEverySeries(QStringLiteral("BldgLoc"));
    EXPECT_EQ(chart.series[1].points.size(), 3u) << "PGE: one point per building type";

    chart.stepNext();
    chart.ConfigureChart(impacts->dataSet(), titles(), false, true);
    EXPECT_EQ(chart.choices.step, QStringLiteral("CZ01"));
    // After the first drawing the caption shows the field name; once stepped, it shows the current
    // value instead.
    EXPECT_EQ(chart.texts.cycleCaption, QStringLiteral("CZ01"));
    EXPECT_EQ(chart.texts.next, QStringLiteral("CZ02"));
    EXPECT_EQ(chart.texts.previous, QStringLiteral("IOU"));
    expectPointsOfEverySeries(QStringLiteral("BldgLoc"));

    chart.settings.newVintage = true;
    chart.ConfigureChart(impacts->dataSet(), titles(), true, true);
    expectPointsOfEverySeries(QStringLiteral("BldgLoc"));
    // Zero points would also match an expected count of zero, so this confirms that a new-vintage
    // series really has data.
    EXPECT_FALSE(chart.series[6].points.empty());
}

TEST_F(DemoChart, FullReloadByLocationStepsThroughTheBuildingTypes) {
    // Set before the first ConfigureChart, because it swaps the roles: the 17 locations become the
    // categories and the three building types the steps.
    chart.settings.xAxis = ChartXAxis::Location;
    chart.ConfigureChart(impacts->dataSet(), titles(), false, false);
    EXPECT_EQ(chart.choices.categories.size(), 17);
    EXPECT_EQ(chart.choices.steps, (QStringList{"DMo", "MFm", "SFm"}));
    EXPECT_EQ(chart.choices.step, QStringLiteral("SFm"));
    expectPointsOfEverySeries(QStringLiteral("BldgType"));
    EXPECT_EQ(chart.series[1].points.size(), 17u) << "PGE: one point per location";
    const std::vector<ChartPoint>& points = chart.series[1].points;
    // The points must run in category order, with x being the category's index; IOU, the last of
    // 17, is therefore at 16.
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), [](auto& a, auto& b) { return a.x < b.x; }));
    EXPECT_EQ(points.back().label, QStringLiteral("IOU"));
    EXPECT_EQ(points.back().x, 16);

    chart.stepNext();
    chart.ConfigureChart(impacts->dataSet(), titles(), false, true);
    // The chart started on SFm, the last of three steps, so one step forward wraps to DMo.
    EXPECT_EQ(chart.choices.step, QStringLiteral("DMo"));
    expectPointsOfEverySeries(QStringLiteral("BldgType"));
}

TEST_F(DemoChart, DrawingLeavesTheGridFilterAsItWas) {
    DataSet& data = impacts->dataSet();
    const int allRows = data.recordCount();
    GridColumns& columns = impacts->columns();
    GridColumn& pa = columns[static_cast<std::size_t>(FindColumnByField(columns, "PA"))];
    pa.titleState = TitleState::Filtered;
    pa.pickList = QStringList{"SCE"};
    const int filteredRows = impacts->ImpactFilterChange();
    const QString filter = data.filterText();
    // The filter has to hide some rows, or the checks below could not tell a restored filter from
    // none.
    ASSERT_LT(filteredRows, allRows);

    chart.ConfigureChart(data, titles(), false, false);
    // Series 1 is PGE, which the SCE filter hides in the grid, so its points can only come from
    // rows outside the filter.
    EXPECT_FALSE(chart.series[1].points.empty()) << "the chart reads every loaded row";
    EXPECT_TRUE(data.isFiltered());
    EXPECT_EQ(data.filterText(), filter);
    EXPECT_EQ(data.recordCount(), filteredRows);
    EXPECT_EQ(distinct("PA"), QSet<QString>{"SCE"});
}

} // namespace
