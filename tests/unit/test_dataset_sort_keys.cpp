/*
 * Checks how a text naming several fields is split into names, and how a sort specification
 * becomes keys with a direction. Neither parser looks at real fields, so an unknown name passes
 * through unchanged.
 */
#include "db/field_list.h"

#include <gtest/gtest.h>

using namespace vanto;

TEST(DataSetFieldList, SplitsOnSemicolonsAndCommasKeepingCase) {
    struct Case {
        const char* text;
        QStringList names;
    };
    // Blanks around a name are trimmed and empty parts dropped, so ";;" gives no names. A slash
    // belongs to the name, and "pa" and "PA" both stay.
    const Case cases[] = {
        {"EnergyImpactID;Version", {"EnergyImpactID", "Version"}},
        {" PA ; BldgType ;", {"PA", "BldgType"}},
        {"Version,PA,BldgType", {"Version", "PA", "BldgType"}},
        {"kWh/kWh;therm/kWh", {"kWh/kWh", "therm/kWh"}},
        {"pa;PA", {"pa", "PA"}},
        {";;", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFieldList(QString::fromUtf8(c.text)), c.names) << c.text;
}

TEST(DataSetSortKeys, ReadsDirectionsAfterTheName) {
    struct Case {
        const char* text;
        std::vector<SortKey> keys;
    };
    // The flag is true for descending. Only a last word ASC or DESC, in either letter case, that
    // follows a name is taken as a direction.
    const Case cases[] = {
        {"A;B DESC", {{"A", false}, {"B", true}}},
        {"Version,PA,BldgType,BldgVint,BldgLoc,BldgHVAC",
         {{"Version", false},
          {"PA", false},
          {"BldgType", false},
          {"BldgVint", false},
          {"BldgLoc", false},
          {"BldgHVAC", false}}},
        {"PA desc; Flag Asc", {{"PA", true}, {"Flag", false}}},
        {"Msr Desc", {{"Msr", true}}},
        {"Measure Name", {{"Measure Name", false}}}, // a name with a blank, no direction
        {"Measure Name DESC", {{"Measure Name", true}}},
        {"PA DSC", {{"PA DSC", false}}}, // misspelt: reported later as an unknown field
        {"DESC", {{"DESC", false}}},     // a field called DESC
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSortKeys(QString::fromUtf8(c.text)), c.keys) << c.text;
}
