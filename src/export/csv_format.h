#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

// The field and number rules of the export files, on UTF-8 bytes so that large exports build no
// QString per cell.
namespace vanto {

// "value", -- the value in double quotes with every double quote doubled, always followed by a
// comma (also the last field of a line). Nothing else is escaped: commas and line breaks stay.
// A text a spreadsheet would take for a formula (see startsLikeFormula) gets a leading apostrophe,
// which makes the spreadsheet show it as text.
QString QuoteCSVField(const QString& value);
void appendQuotedField(std::string& out, std::string_view utf8);

// Begins with "=", "+", "@", a tab, a carriage return, or "-" followed by something other than a
// digit: the starts a spreadsheet reads as a formula. A number such as "-12.5" does not.
bool startsLikeFormula(std::string_view utf8);
// A field as read back from such a file: the apostrophe put before a formula-like text removed.
QString withoutFormulaMark(const QString& field);

// The table label of the header block: a leading "DBG_" or else "DBG" (any letter case), as grid
// names begin, is removed.
QString csvTableLabel(const QString& label);

// Numbers in the general number format of a locale: the shortest form of up to 15 significant
// digits with the locale's decimal separator, no group separators, and the exponent form
// ("1.23E-05", "1E+15") only for exponents below -4 or from 15 on. The minus sign and the
// exponent letter are always ASCII so that spreadsheets read the value as a number in every
// locale (some locales spell them as U+2212 or "x10^").
class CsvNumberFormat {
public:
    explicit CsvNumberFormat(const QLocale& locale = QLocale());

    // RoundToSignificant(3, x) in the general format; the rounding of every exported float.
    void appendRounded(std::string& out, double x) const;
    // x unrounded in the general format.
    void appendGeneral(std::string& out, double x) const;

    const std::string& decimalPoint() const { return m_decimalPoint; }

private:
    void appendDecimal(std::string& out, bool negative, std::string_view digits, int exponent) const;

    std::string m_decimalPoint;
};

} // namespace vanto
