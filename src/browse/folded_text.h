#pragma once

#include <string>
#include <string_view>

namespace vanto {

// Turns a UTF-8 text into its key for letter-case-insensitive comparison, in place: ASCII texts
// (nearly all values) are lower-cased byte by byte, others case-folded as Unicode says.
void FoldCase(std::string& utf8);

// Upper-cases the ASCII letters a-z in place; the bytes of other characters are never touched.
void UpperCaseAscii(std::string& utf8);

// Plain substring test; an empty needle always occurs.
inline bool Occurs(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

} // namespace vanto
