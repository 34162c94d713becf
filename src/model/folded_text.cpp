/*
 * Brings UTF-8 texts to one letter case and searches them for a substring. The finder compares
 * bytes exactly, so needle and haystacks must have gone through the same conversion first, and its
 * letter ranking suits upper-cased text. The constructor picks one anchor byte of the needle, and
 * occursIn jumps between the occurrences of that byte.
 */
#include "model/folded_text.h"

#include <QString>
#include <cstdint>
#include <cstring>

namespace vanto {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// For 'a' (0x61) adding 0x1F gives 0x80 and sets the high bit, while adding 5 does not, so the
// byte is marked; 0x80 shifted by 2 is 0x20, and the XOR turns 0x61 into 0x41, 'A'. Clearing the
// high bits first keeps each sum within its byte (at most 0x9E), and ~word leaves out the bytes of
// multi-byte characters.
std::uint64_t UpperCaseWord(std::uint64_t word) {
    const std::uint64_t low7 = word & ~kHighBits;
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = atLeastA & ~aboveZ & ~word & kHighBits;
    return word ^ (lower >> 2);
}

// How common a byte is in upper-cased English text, most common first; the bytes not listed
// (digits, punctuation, other characters) count as rarer than any of these letters.
int Commonness(unsigned char c) {
    // The space scores 27, E 26 and Z 1, so an unlisted byte with 0 is preferred as anchor.
    static constexpr std::string_view byFrequency = " ETAOINSHRDLCUMWFGYPBVKJXQZ";
    const std::size_t rank = byFrequency.find(static_cast<char>(c));
    return rank == std::string_view::npos ? 0 : static_cast<int>(byFrequency.size() - rank);
}

} // namespace

void FoldCase(std::string& utf8) {
    bool ascii = true;
    for (char& c : utf8) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
        }
    }
    if (!ascii) {
        utf8 =
            QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded().toStdString();
    }
}

void UpperCaseAscii(std::string& utf8) {
    char* data = utf8.data();
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // Copying avoids an unaligned read. Byte order does not matter, as each byte is converted
        // on its own.
        std::memcpy(&word, data + i, 8);
        word = UpperCaseWord(word);
        std::memcpy(data + i, &word, 8);
    }
    for (; i < size; ++i) {
        if (data[i] >= 'a' && data[i] <= 'z') {
            data[i] = static_cast<char>(data[i] - ('a' - 'A'));
        }
    }
}

SubstringFinder::SubstringFinder(std::string needle) : m_needle(std::move(needle)) {
    for (std::size_t i = 1; i < m_needle.size(); ++i) {
        // The strict comparison keeps the first of equally rare bytes: "THE" anchors on H (19
        // against 25 and 26), index 1.
        if (Commonness(static_cast<unsigned char>(m_needle[i])) <
            Commonness(static_cast<unsigned char>(m_needle[m_anchor]))) {
            m_anchor = i;
        }
    }
}

bool SubstringFinder::occursIn(std::string_view haystack) const {
    const std::size_t length = m_needle.size();
    if (length == 0) {
        return true;
    }
    if (haystack.size() < length) {
        return false;
    }
    const char* data = haystack.data();
    // Positions of the anchor byte that leave room for the needle around it.
    const char* from = data + m_anchor;
    // One past the last possible anchor position. With a haystack of 10, a needle of 3 and anchor
    // 1 this is offset 9: the last try is at 8, where the needle ends exactly at 10.
    const char* const to = data + haystack.size() - (length - m_anchor) + 1;
    while (from < to) {
        const void* found = std::memchr(from, m_needle[m_anchor], static_cast<std::size_t>(to - from));
        if (!found) {
            return false;
        }
        const char* at = static_cast<const char*>(found);
        if (std::memcmp(at - m_anchor, m_needle.data(), length) == 0) {
            return true;
        }
        from = at + 1;
    }
    return false;
}

} // namespace vanto
