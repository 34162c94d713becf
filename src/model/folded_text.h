#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vanto {

// Turns a UTF-8 text into its key for letter-case-insensitive comparison, in place: ASCII texts
// (nearly all values) are lower-cased byte by byte, others case-folded as Unicode says.
void FoldCase(std::string& utf8);

// Upper-cases the letters a-z in place, eight bytes at a time; the bytes of other characters,
// multi-byte UTF-8 ones included, stay as they are.
void UpperCaseAscii(std::string& utf8);

// A plain substring search for one needle over many haystacks: it looks for the needle's least
// common letter with memchr and compares the whole needle only there, since the first letter of
// an upper-cased word (E, T, A ...) is the most common one in upper-cased text.
class SubstringFinder {
public:
    explicit SubstringFinder(std::string needle = {});

    // An empty needle occurs everywhere.
    bool occursIn(std::string_view haystack) const;

private:
    std::string m_needle;
    std::size_t m_anchor = 0; // index in the needle of its least common byte
};

} // namespace vanto
