/*
 * Checks the column storage beneath a data set: typed columns with null flags, cells that save and
 * restore one value, and the dictionary that holds each distinct text once. Row counts are large
 * on purpose, so that the wider codes and later chunks are reached.
 */
#include "db/column_store.h"

#include <gtest/gtest.h>
#include <string>

using namespace vanto::db;

TEST(DataSetStorage, TextColumnKeepsEveryValueAcrossCodeWidthsAndChunks) {
    Column column(Storage::Text);
    const int rows = 140'000; // past 255 and 65,535 distinct texts and past one chunk
    for (int i = 0; i < rows; ++i) {
        if (i % 11 == 0)
            column.appendNull();
        else
            column.appendText("value " + std::to_string(i % 70'000));
    }
    ASSERT_EQ(column.size(), static_cast<std::size_t>(rows));
    for (int i : {1, 254, 255, 256, 65'535, 65'536, 69'999, 70'001, 139'999}) {
        EXPECT_EQ(column.isNull(i), i % 11 == 0) << i;
        const std::string expected = i % 11 == 0 ? "" : "value " + std::to_string(i % 70'000);
        EXPECT_EQ(i % 11 == 0 ? "" : column.text(i), expected) << i;
    }
    // 70,000 is no multiple of 11, so a text skipped as null in one round is stored in the other:
    // 70,000 texts plus the empty one.
    EXPECT_LE(column.dictionary().size(), 70'001u) << "repeated texts are stored once";
    EXPECT_EQ(column.code(1), column.code(70'001));
}

TEST(DataSetStorage, CellsRestoreExactlyAndTruncateDropsTrailingRows) {
    Column reals(Storage::Float), dates(Storage::Date), texts(Storage::Text);
    for (int i = 0; i < 70'000; ++i) {
        reals.appendReal(i * 0.25);
        dates.appendInteger(i);
        texts.appendText(i % 2 ? "odd" : "even");
    }
    // The cells are taken before the overwrites below, and row 66,000 lies past the first 65,536
    // rows.
    const Cell real = reals.cell(66'000), date = dates.cell(5), text = texts.cell(7);
    reals.setNull(66'000);
    dates.setInteger(5, -1);
    texts.setText(7, "changed");
    EXPECT_TRUE(reals.isNull(66'000));
    EXPECT_EQ(texts.text(7), "changed");
    reals.setCell(66'000, real);
    dates.setCell(5, date);
    texts.setCell(7, text);
    EXPECT_FALSE(reals.isNull(66'000));
    EXPECT_EQ(reals.real(66'000), 16'500.0);
    EXPECT_EQ(dates.integer(5), 5);
    EXPECT_EQ(texts.text(7), "odd");

    reals.appendNull();
    // Rows 0 to 65,536 remain, so the next append lands on 65,537; the last kept value is 65,536 *
    // 0.25 = 16,384.
    reals.truncate(65'537);
    EXPECT_EQ(reals.size(), 65'537u);
    reals.appendReal(1.5);
    EXPECT_FALSE(reals.isNull(65'537)) << "a NULL flag of a dropped row must not come back";
    EXPECT_EQ(reals.real(65'537), 1.5);
    EXPECT_EQ(reals.real(65'536), 16'384.0);
}

TEST(DataSetStorage, DictionaryFindsOnlyStoredTextsAndRanksThemByCodePoint) {
    StringDictionary dict;
    for (const char* t : {"b", "a", "B", "\xc3\x9c", "ab", "a"})
        dict.intern(t);
    EXPECT_EQ(dict.size(), 6u) << "the empty text and five distinct ones";
    EXPECT_TRUE(dict.find("ab").has_value());
    EXPECT_FALSE(dict.find("AB").has_value());
    const std::vector<std::uint32_t> rank = dict.ranks();
    // ranks() is indexed by text code, so find() supplies the index.
    const auto rankOf = [&](const char* t) { return rank[*dict.find(t)]; };
    EXPECT_LT(rankOf(""), rankOf("B"));
    EXPECT_LT(rankOf("B"), rankOf("a"));
    EXPECT_LT(rankOf("a"), rankOf("ab"));
    // "\xc3\x9c" is U+00DC in UTF-8, above the ASCII letters.
    EXPECT_LT(rankOf("b"), rankOf("\xc3\x9c"));
}
