/*
 * Exercises a data set held in memory: conversion of values on opening, edits, inserts, deletes,
 * sorting, cancelling, change signals and the refusal to apply without a target. The fixture opens
 * four records anew before each test, and visible() lists what the current view shows. Values are
 * read and written by record number, which differs from the position in the view once rows are
 * sorted or deleted.
 */
#include "db/dataset.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vanto;

// Stands in the global namespace because googletest finds PrintTo through the namespace of the
// argument's type, and QString is global.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A data set opened on rows of the program's own, as a local file import fills one.
class LocalDataSetTest : public ::testing::Test {
protected:
    // The rows mix native values with texts to be converted; M3 gives explicit nulls, and M4 is
    // shorter than the field list.
    void SetUp() override {
        ds.openRows({{"MeasureID", FieldType::Text},
                     {"Qty", FieldType::Integer},
                     {"Cost", FieldType::Numeric},
                     {"Start", FieldType::Date},
                     {"OK", FieldType::Boolean}},
                    {{"M1", 3, "1.50", QDate(2016, 1, 1), true},
                     {"M2", "4", 2.25, "2017-06-30", "f"},
                     {"M3", QVariant(), QVariant(), QVariant(), QVariant()},
                     {"M4"}});
    }

    // Walks the view by position and turns each position into a record number with recordAt(), so
    // the result shows both the order and which records are hidden.
    QStringList visible() {
        QStringList ids;
        for (int row = 0; row < ds.recordCount(); ++row)
            ids.append(ds.field("MeasureID").asString(ds.recordAt(row)));
        return ids;
    }

    DataSet ds;
};

} // namespace

TEST_F(LocalDataSetTest, RowsAreConvertedToTheFieldTypes) {
    ASSERT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.field("Qty").asInteger(1), 4);
    EXPECT_EQ(ds.field("Cost").asString(1), "2.25");
    EXPECT_EQ(ds.field("Start").asDate(1), QDate(2017, 6, 30));
    EXPECT_FALSE(ds.field("OK").asBoolean(1));
    // A false reading alone would not prove that "f" was stored, hence the separate null check.
    EXPECT_FALSE(ds.field("OK").isNull(1));
    for (const char* name : {"Qty", "Cost", "Start", "OK"})
        EXPECT_TRUE(ds.field(name).isNull(3)) << name << ": missing values are NULL";
    EXPECT_FALSE(ds.hasPendingUpdates());
    // The first row converts and the second does not, so the checks below show that the earlier
    // rows and fields are gone too.
    EXPECT_THROW(ds.openRows({{"Qty", FieldType::Integer}}, {{1}, {"three"}}), std::invalid_argument);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.fieldCount(), 0) << "a failed open leaves nothing half-loaded";
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST_F(LocalDataSetTest, RejectedValuesChangeNothing) {
    struct Case {
        const char* field;
        QVariant value;
    };
    // The values fail for different reasons: no number, a fraction or a magnitude that an integer
    // field cannot hold, a decimal comma, trailing letters, another date order, an unknown boolean
    // word, and a zero character inside text.
    const Case cases[] = {
        {"Qty", "many"},   {"Qty", 1.5},
        {"Qty", 1e30},     {"Cost", "1,5"},
        {"Cost", "12abc"}, {"Start", "31/01/2016"},
        {"OK", "perhaps"}, {"MeasureID", QString("a") + QChar(0)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(ds.setFieldValue(c.field, c.value), std::invalid_argument) << c.field;
        // Record 0 is the current one after opening, so it is the one setFieldValue() would have
        // marked.
        EXPECT_EQ(ds.updateStatus(0), UpdateStatus::Unmodified) << c.field;
    }
    EXPECT_EQ(ds.field("Qty").asInteger(), 3);
    EXPECT_EQ(ds.field("Start").asDate(), QDate(2016, 1, 1));
}

TEST_F(LocalDataSetTest, AChangeUndoneByHandIsNoLongerPending) {
    ds.setFieldValue("Qty", 5);
    EXPECT_TRUE(ds.hasPendingUpdates());
    // Returns to the 3 that SetUp loaded: pending is judged by comparison with the saved row, not
    // by whether an edit took place.
    ds.setFieldValue("Qty", 3);
    EXPECT_FALSE(ds.hasPendingUpdates()) << "nothing differs from the saved row";
}

TEST_F(LocalDataSetTest, InsertedThenDeletedRecordsLeaveNothingPending) {
    const int added = ds.appendRecord({"M5", 1});
    EXPECT_EQ(ds.currentRecord(), added);
    EXPECT_EQ(visible(), QStringList({"M1", "M2", "M3", "M4", "M5"}));
    ds.deleteCurrent();
    EXPECT_EQ(visible(), QStringList({"M1", "M2", "M3", "M4"}));
    // The deleted record keeps its number and can still be asked for its status, although
    // visible() no longer lists it; insert and delete together cancel out.
    EXPECT_EQ(ds.updateStatus(added), UpdateStatus::Deleted);
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.field("MeasureID").asString(), "M4") << "the last row becomes current";
    EXPECT_THROW(ds.setValue(added, 0, "again"), std::logic_error);
}

TEST_F(LocalDataSetTest, DeletingMovesToTheNextRowAndCancelBringsRowsBackInOrder) {
    ds.setIndexFieldNames("MeasureID DESC");
    ASSERT_TRUE(ds.locate("MeasureID", QVariant("M3")));
    // Descending order is M4, M3, M2, M1, so the row after M3 is M2, and the Cost edit below lands
    // on record 1.
    ds.deleteCurrent();
    EXPECT_EQ(ds.field("MeasureID").asString(), "M2");
    ds.setFieldValue("Cost", "9.99");
    ds.appendRecord({"M0"});
    EXPECT_EQ(visible(), QStringList({"M4", "M2", "M1", "M0"})) << "an appended row stays at the end";
    ds.setIndexFieldNames("MeasureID");
    EXPECT_EQ(visible(), QStringList({"M0", "M1", "M2", "M4"}));

    // Takes back three changes at once: M3 returns, M0 disappears and M2 gets its 2.25 again, with
    // the ascending order still in force.
    ds.cancelUpdates();
    EXPECT_EQ(visible(), QStringList({"M1", "M2", "M3", "M4"}));
    EXPECT_EQ(ds.field("Cost").asString(1), "2.25");
    EXPECT_FALSE(ds.hasPendingUpdates());
}

TEST_F(LocalDataSetTest, EditsAreAnnouncedPerValueUnlessControlsAreDisabled) {
    std::vector<std::pair<int, int>> changes;
    int resets = 0;
    QObject::connect(&ds, &DataSet::valueChanged, [&](int r, int c) { changes.emplace_back(r, c); });
    QObject::connect(&ds, &DataSet::viewChanged, [&resets] { ++resets; });
    // The second, identical call must add nothing to the list.
    ds.setValue(2, 1, 8);
    ds.setValue(2, 1, 8);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 1}})) << "an unchanged value is not announced";
    ds.disableControls();
    ds.setValue(1, 0, "M2b");
    // The edit made while controls were disabled is covered by one viewChanged; the total of 1
    // also shows that plain edits send none.
    ds.enableControls();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(resets, 1);
}

TEST_F(LocalDataSetTest, ApplyWithoutATargetFailsAndKeepsTheChanges) {
    ds.setFieldValue("Qty", 7);
    // openRows() was given no table to write to, so applying throws and the edit must survive it.
    EXPECT_THROW(ds.applyUpdates(), std::logic_error);
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.field("Qty").asInteger(), 7);
}
