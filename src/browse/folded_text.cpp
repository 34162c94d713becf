/*
 * Changes the letter case of UTF-8 text in place. FoldCase lower-cases ASCII in one pass, and a
 * byte of 0x80 or above sends the whole text through Qt's Unicode case folding.
 */
#include "browse/folded_text.h"

#include <QString>

namespace vanto {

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
    for (char& c : utf8) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - ('a' - 'A'));
        }
    }
}

} // namespace vanto
