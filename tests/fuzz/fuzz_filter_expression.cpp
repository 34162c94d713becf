// Fuzz target of the filter expressions: text a user or a saved filter hands the parser, and the
// column-filter expressions the grids build from pick lists of database values.
#include "fuzz_support.h"
#include "grid/filter_expression.h"

#include <QStringList>
#include <vector>

namespace {

using namespace vanto;
using fuzz::require;

constexpr const char* kTarget = "filter expression";

// A row of texts; a field whose text is "~" is null, one that reads as a number is numeric.
class Row final : public FieldAccess {
public:
    explicit Row(QStringList texts) : m_texts(std::move(texts)) {}
    bool isNull(int column) const override { return at(column) == QLatin1String("~"); }
    QString text(int column) const override { return isNull(column) ? QString() : at(column); }
    std::optional<double> number(int column) const override {
        bool ok = false;
        const double value = text(column).toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    bool isNumeric(int column) const override { return column % 2 == 1; }

private:
    QString at(int column) const { return m_texts.value(column % qMax<qsizetype>(1, m_texts.size())); }
    QStringList m_texts;
};

// Any text: parsing never fails hard, and a valid expression binds and evaluates; its negation
// in parentheses accepts exactly the rows it refuses.
void parseText(fuzz::Input& input) {
    const Qt::CaseSensitivity textCase = input.byte() % 2 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringList values = input.piece().split(QLatin1Char(','));
    const QString text = input.rest();
    FilterExpression expression = FilterExpression::parse(text, textCase);
    if (!expression.isValid()) {
        require(expression.error()->position >= 0 && expression.error()->position <= text.size(), kTarget,
                "an error outside the text");
        require(!expression.evaluate(Row(values)), kTarget, "an invalid expression accepted a row");
        return;
    }
    const auto resolve = [](const QString& field) -> std::optional<int> {
        if (field.startsWith(QLatin1Char('x')))
            return std::nullopt;
        return static_cast<int>(field.size() % 7);
    };
    if (expression.isEmpty())
        return;
    if (!expression.bind(resolve)) {
        require(expression.error().has_value(), kTarget, "a failed bind without an error");
        return;
    }
    FilterExpression negated = FilterExpression::parse("NOT (" + text + ")", textCase);
    if (!negated.isValid()) {
        require(negated.error()->message.contains(QLatin1String("nested too deeply")), kTarget,
                "a valid expression is invalid in parentheses: " + fuzz::utf8(negated.error()->message));
        return;
    }
    require(negated.bind(resolve), kTarget, "the negation does not bind");
    const Row row(values);
    require(negated.evaluate(row) != expression.evaluate(row), kTarget, "NOT (e) agrees with e");
}

// Pick lists: the expression built from them parses, binds and accepts a row exactly when each
// filtered column's value is one of its values (letter case aside; an empty value stands for an
// empty or null field).
void columnFilters(fuzz::Input& input) {
    const bool firstValueOnly = input.byte() % 2;
    const int columnCount = 1 + input.byte() % 4;
    std::vector<ColumnFilterTerm> terms;
    QStringList names;
    for (int c = 0; c < columnCount; ++c) {
        QString name = input.piece();
        while (names.contains(name))
            name += QLatin1Char('+');
        names << name;
        const int valueCount = input.byte() % 4;
        QStringList values;
        for (int v = 0; v < valueCount; ++v)
            values << input.piece();
        terms.push_back({name, values});
    }
    QStringList rowTexts;
    for (int c = 0; c < columnCount; ++c)
        rowTexts << input.piece();

    const QString text = ColumnFiltersExpression(terms, firstValueOnly);
    FilterExpression expression = FilterExpression::parse(text);
    require(expression.isValid(), kTarget,
            "a column-filter expression does not parse: " + fuzz::utf8(text) + ": " +
                fuzz::utf8(expression.error() ? expression.error()->message : QString()));
    require(expression.fieldNames().size() >= columnCount, kTarget,
            "a column is missing: " + fuzz::utf8(text));
    require(expression.bind([&names](const QString& field) -> std::optional<int> {
        const qsizetype index = names.indexOf(field);
        return index < 0 ? std::nullopt : std::optional<int>(static_cast<int>(index));
    }),
            kTarget, "a column-filter expression does not bind: " + fuzz::utf8(text));

    bool expected = true;
    for (int c = 0; c < columnCount; ++c) {
        const QString value = rowTexts[c] == QLatin1String("~") ? QString() : rowTexts[c];
        const QStringList accepted = firstValueOnly ? terms[c].values.mid(0, 1) : terms[c].values;
        bool found = false;
        for (const QString& a : accepted)
            found = found || (a.isEmpty() ? value.isEmpty() : a.compare(value, Qt::CaseInsensitive) == 0);
        expected = expected && found;
    }
    // Even columns only: the row's texts are compared as texts whatever the column.
    class TextRow final : public FieldAccess {
    public:
        explicit TextRow(const QStringList& texts) : m_texts(texts) {}
        bool isNull(int column) const override { return m_texts[column] == QLatin1String("~"); }
        QString text(int column) const override { return isNull(column) ? QString() : m_texts[column]; }
        std::optional<double> number(int) const override { return std::nullopt; }
        bool isNumeric(int) const override { return false; }

    private:
        const QStringList& m_texts;
    };
    require(expression.evaluate(TextRow(rowTexts)) == expected, kTarget,
            "the pick-list test and the expression differ: " + fuzz::utf8(text) + " on " +
                fuzz::utf8(rowTexts.join(QLatin1Char('|'))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    if (input.byte() % 2)
        columnFilters(input);
    else
        parseText(input);
    return 0;
}
