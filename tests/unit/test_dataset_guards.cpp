#include "db/dataset_guards.h"
#include "impacts/cross_measures.h"
#include "impacts/impact_weighting.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vanto;

namespace {

// A shown data set of four rows filtered to the two with an even number, on its third row.
class ShownDataSet : public ::testing::Test {
protected:
    void SetUp() override {
        ds.openRows({{"Name", FieldType::Text}, {"N", FieldType::Integer}},
                    {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
        ds.setFilter(QStringLiteral("N even"),
                     [](const DataSet& d, int record) { return d.asInteger(record, 1) % 2 == 0; });
        ds.setFiltered(true);
        ds.setRecNo(1);
        QObject::connect(&ds, &DataSet::afterScroll, [this] { ++scrolls; });
        QObject::connect(&ds, &DataSet::viewChanged, [this] { ++views; });
    }

    // What the grid bound to it shows and hears once the walk is over: two rows, and a row
    // change announced as it happens.
    void expectShownAsBefore() {
        EXPECT_FALSE(ds.controlsDisabled());
        EXPECT_TRUE(ds.isFiltered());
        EXPECT_EQ(ds.recordCount(), 2);
        const int before = scrolls;
        const int target = ds.recNo() == 0 ? 1 : 0;
        ds.setRecNo(target);
        EXPECT_EQ(scrolls, before + 1);
        EXPECT_EQ(ds.field("Name").asString(ds.recordAt(ds.recNo())),
                  target == 0 ? QStringLiteral("b") : QStringLiteral("d"));
    }

    DataSet ds;
    int scrolls = 0;
    int views = 0;
};

} // namespace

TEST_F(ShownDataSet, AWalkUnderTheGuardsAnnouncesNoRowAndLeavesControlsFilterAndRowAsTheyWere) {
    {
        const ControlsDisabled disabled(ds);
        const RowKept row(ds);
        const FilterOff unfiltered(ds);
        EXPECT_EQ(ds.recordCount(), 4);
        for (ds.first(); !ds.eof(); ds.next()) {
        }
        EXPECT_EQ(scrolls, 0);
    }
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(views, 1) << "the grid redraws once at the end";
    expectShownAsBefore();
}

TEST_F(ShownDataSet, AnInnerGuardLeavesTheDataSetDisabledAndAThrowRestoresEveryLevel) {
    try {
        const ControlsDisabled outer(ds);
        { const ControlsDisabled inner(ds); }
        EXPECT_TRUE(ds.controlsDisabled());
        ds.next();
        EXPECT_EQ(scrolls, 0);
        const ControlsDisabled again(ds);
        const FirstRowOnExit firstRow(ds);
        throw std::runtime_error("the walk failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ds.recNo(), 0);
    expectShownAsBefore();
}

// The reads of the weighting and cross-measure tables walk shown data sets; one that lacks a
// column fails half-way, and the grid over it must come back filtered and alive.
TEST_F(ShownDataSet, AReadOfWeightTablesThatFailsHalfWayLeavesTheShownDataSetAsItWas) {
    const std::vector<std::pair<const char*, std::function<void(DataSet&)>>> reads{
        {"cross-measure definitions",
         [](DataSet& shown) {
             DataSet weights;
             readCrossMeasureTables(shown, weights);
         }},
        {"cross-measure weights",
         [](DataSet& shown) {
             DataSet definitions;
             readCrossMeasureTables(definitions, shown);
         }},
        {"weight groups",
         [](DataSet& shown) {
             DataSet definitions, weights;
             readWeightTables(shown, definitions, weights);
         }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        EXPECT_THROW(read(ds), std::exception);
        expectShownAsBefore();
    }
}
