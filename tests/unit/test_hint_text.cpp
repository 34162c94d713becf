/*
 * Checks how a comment becomes hint text. WrapHintText breaks a line after a sentence end once the
 * line is long enough, and CommentHint applies such wrapping to comments of more than three
 * characters and returns an empty text for shorter ones. The wrapping cases run through one
 * parameterised test; the comment cases run in a plain loop.
 */
#include "model/hint_text.h"

#include <gtest/gtest.h>

namespace vanto {
namespace {

struct WrapCase {
    const char* name;
    QString text;
    int lineLength;
    QString expected;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case prints its name.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class WrapHintTextTest : public ::testing::TestWithParam<WrapCase> {};

// The length is a minimum before a break, not a maximum width. With length 5, "abcdef. ghijkl;
// mnop. q" breaks after the 7th, 7th and 5th character of its successive lines; the blank after
// each break is dropped before counting restarts.
TEST_P(WrapHintTextTest, BreaksAfterSentenceEnds) {
    const WrapCase& c = GetParam();
    // Compared as std::string so that GoogleTest prints a mismatch as readable text.
    EXPECT_EQ(WrapHintText(c.text, c.lineLength).toStdString(), c.expected.toStdString());
}

const QString kHundredLetters = QString(100, u'x');

// The catalog case depends on the constant: its second line ends at the 40th character, so a
// kCommentHintLineLength above 40 would change the expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapHintTextTest,
    ::testing::Values(
        WrapCase{"empty", "", 40, ""},
        WrapCase{"hundred characters without a sentence end stay one line", kHundredLetters, 40,
                 kHundredLetters},
        WrapCase{"short text is unchanged", "Short. Text; here", 40, "Short. Text; here"},
        WrapCase{"full stop as the tenth character breaks", "123456789. abc", 10, "123456789.\nabc"},
        WrapCase{"full stop as the ninth character does not", "12345678. abc", 10, "12345678. abc"},
        WrapCase{"break waits for the next sentence end", "1234567890 abc. def", 10, "1234567890 abc.\ndef"},
        WrapCase{"semicolon breaks without a space", "123456789;x", 10, "123456789;\nx"},
        WrapCase{"semicolon then space", "123456789; x", 10, "123456789;\nx"},
        WrapCase{"full stop without a space does not break", "1234567890.x. y", 10, "1234567890.x.\ny"},
        WrapCase{"full stop at the end adds nothing", "1234567890.", 10, "1234567890."},
        WrapCase{"semicolon at the end adds no empty line", "1234567890;", 10, "1234567890;"},
        WrapCase{"spaces after the last break are dropped", "1234567890;   ", 10, "1234567890;"},
        WrapCase{"all leading spaces of a line are dropped", "123456789.   abc", 10, "123456789.\nabc"},
        WrapCase{"leading spaces of the text are dropped", "  abc", 10, "abc"},
        WrapCase{"inner spaces are kept", "a  b", 10, "a  b"},
        WrapCase{"several breaks", "abcdef. ghijkl; mnop. q", 5, "abcdef.\nghijkl;\nmnop.\nq"},
        WrapCase{"a line break of the text restarts the count", "12345\n12345. abc", 10, "12345\n12345. abc"},
        WrapCase{"comment at the catalog's line length",
                 "Measure applies to commercial buildings only. Savings are based on the 2013 workpaper; "
                 "see the review notes for details.",
                 kCommentHintLineLength,
                 "Measure applies to commercial buildings only.\nSavings are based on the 2013 workpaper;\n"
                 "see the review notes for details."}));

struct HintCase {
    QString comment;
    QString expected;
};

TEST(CommentHint, ShowsOnlyForMoreThanThreeCharacters) {
    // Length alone decides: "a;b" has a possible break but only three characters, while "abcd" is
    // shown. In the last case the semicolon is the 46th character, late enough to break the line.
    const std::vector<HintCase> cases = {
        {"", ""},
        {"abc", ""},
        {"a;b", ""},
        {"abcd", "abcd"},
        {kHundredLetters, kHundredLetters},
        {QString(45, u'y') + "; rest", QString(45, u'y') + ";\nrest"},
    };
    for (const HintCase& c : cases) {
        EXPECT_EQ(CommentHint(c.comment).toStdString(), c.expected.toStdString()) << c.comment.toStdString();
    }
}

} // namespace
} // namespace vanto
