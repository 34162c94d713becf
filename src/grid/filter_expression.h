#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vanto {

namespace filter_detail {
struct Program;
}

// Read access to the fields of one row by column index, so filters run over a data set
// without copying its rows.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual bool isNull(int column) const = 0;
    // The field as shown to the user; empty for a null field.
    virtual QString text(int column) const = 0;
    // The value of a numeric field; nothing when it is null.
    virtual std::optional<double> number(int column) const = 0;
    // Whether the column holds numbers (its type, not the current value).
    virtual bool isNumeric(int column) const = 0;
};

struct FilterError {
    qsizetype position = 0; // character offset into the expression text
    QString message;
};

// Maps a field name to its column index; nothing when there is no such field.
using ColumnResolver = std::function<std::optional<int>(const QString& field)>;

// A client-side row filter such as
//   (BldgType = "Com" OR BldgType = NULL) AND NumUses > 0 AND NOT [Tech Desc] LIKE 'LED%'
// Conditions compare a field (bare, in [brackets] or in "double quotes") with a value: a text in
// single or double quotes (a doubled quote stands for one), a number or NULL. Operators are
// = <> < > <= >=, LIKE and NOT LIKE with % and _, IS [NOT] NULL; conditions combine with AND, OR,
// NOT and parentheses; keywords in any letter case. A condition's left side is always the field
// and its right side the value, so a double-quoted word names a field before the operator and is
// a text after it.
//
// A null field reads as empty text, and "= NULL" / "IS NULL" hold for null and empty fields
// alike, as the column filters need. A number compares numerically with a numeric column (a null
// number fails every comparison); everything else compares as text, without regard to letter
// case unless asked, since pick lists merge values that differ only in case.
//
// Parsed once; bind() then resolves field names to columns for one data set.
class FilterExpression {
public:
    // The empty expression, which accepts every row.
    FilterExpression();

    // Blank text gives the empty expression. Never throws; a syntax error is kept in error().
    static FilterExpression parse(const QString& text, Qt::CaseSensitivity textCase = Qt::CaseInsensitive);

    const QString& text() const { return m_text; }
    bool isEmpty() const;
    bool isValid() const { return !m_error.has_value(); }
    const std::optional<FilterError>& error() const { return m_error; }
    // The field names in order of appearance, repeats included.
    QStringList fieldNames() const;

    // Resolves every field name; on an unknown field sets error() naming it and returns false.
    bool bind(const ColumnResolver& resolve);
    bool isBound() const;

    // Whether the row passes. An expression with an error, or not yet bound, accepts nothing.
    bool evaluate(const FieldAccess& row) const;

private:
    using Program = filter_detail::Program;

    QString m_text;
    std::shared_ptr<const Program> m_program;
    std::vector<int> m_columns; // per field reference, once bound
    bool m_bound = false;
    Qt::CaseSensitivity m_textCase = Qt::CaseInsensitive;
    std::optional<FilterError> m_error;
};

// A filtered (blue-titled) column's part in the column-filter expression.
struct ColumnFilterTerm {
    QString field;
    QStringList values; // the accepted values, its pick list
};

// The column-filter expression: per column its field equal to each value in double quotes (an
// empty value as NULL), joined by " OR " and parenthesised when more than one, the columns joined
// by " AND ". firstValueOnly keeps only each column's first value. Quotes inside values are
// doubled and field names that are not plain words are bracketed, so any value round-trips; a
// column without values accepts no row, as in the pick-list test.
QString ColumnFiltersExpression(const std::vector<ColumnFilterTerm>& columns, bool firstValueOnly = false);

// A text value as the expression writes it: in double quotes, inner double quotes doubled.
QString QuoteFilterText(const QString& text);
// A field name as the expression writes it: bare when a plain word, else in brackets (or double
// quotes when the name holds a "]" or is blank).
QString QuoteFilterField(const QString& field);

} // namespace vanto
