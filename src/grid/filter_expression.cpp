/*
 * Turns filter text into a condition tree and tests rows against it, and also writes such text
 * from column filters. The Lexer cuts the text into tokens, the Parser builds a Program of nodes
 * and field references from them, bind() resolves those references to columns, and evaluate()
 * walks the tree through an Evaluator. The order is therefore parse, bind, evaluate; an empty
 * expression needs no binding and accepts each row. A failed parse leaves no program, only an
 * error with its position.
 */
#include "grid/filter_expression.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vanto {

namespace {

// A sign is a token of its own and is joined to its number in parseValue(), so "- 5" with a blank
// reads as -5.
enum class TokenKind {
    Word,
    Bracketed,
    DoubleQuoted,
    SingleQuoted,
    Number,
    Sign,
    Operator,
    Open,
    Close,
    Other,
    End
};

struct Token {
    TokenKind kind = TokenKind::End;
    qsizetype position = 0;
    QString text;   // the word, name, string content (quotes undone), number or operator
    QString source; // the token as written, for messages
};

enum class Comparison { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

struct Value {
    enum class Kind { Text, Number } kind = Kind::Text;
    QString text; // for a number: as written, used when the column is not numeric
    double number = 0.0;
};

// Children are indices into Program::nodes, which stay valid while that vector grows. The field is
// an index into Program::fields, not a column number; the column is looked up through the binding.
struct Node {
    enum class Kind { All, Any, Not, Compare, Like, IsNull } kind = Kind::All;
    std::vector<int> children; // All, Any, Not
    int field = -1;            // field reference of a condition
    Comparison comparison = Comparison::Equal;
    Value value;
    bool negated = false; // NOT LIKE, IS NOT NULL, <> NULL
};

// One entry per mention in the text, so a field used twice appears twice. The position lets bind()
// point at the mention it cannot resolve.
struct FieldRef {
    QString name;
    qsizetype position = 0;
};

// Nesting beyond this is refused so that parsing and evaluation cannot exhaust the stack.
constexpr int kMaxNesting = 200;

bool IsWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool IsWordPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The Lexer gathers a whole run of these characters into one token, so "!=" reaches the parser in
// one piece and is reported whole as an unknown operator.
bool IsOperatorChar(QChar c) {
    return c == u'=' || c == u'<' || c == u'>' || c == u'!';
}

TokenKind PunctuationKind(QChar c) {
    if (c == u'(') {
        return TokenKind::Open;
    }
    if (c == u')') {
        return TokenKind::Close;
    }
    return c == u'-' || c == u'+' ? TokenKind::Sign : TokenKind::Other;
}

class Lexer {
public:
    // Keeps a reference, so the text must outlive the Lexer; the tokens hold their own strings.
    explicit Lexer(const QString& text) : m_text(text) {}

    // Fills tokens, ending with an End token; returns the first lexical error, if any.
    std::optional<FilterError> run(std::vector<Token>& tokens) {
        while (true) {
            skipSpaces();
            if (m_pos >= m_text.size()) {
                // The closing End token is what lets the Parser look at the next token without a
                // bounds check.
                tokens.push_back({TokenKind::End, m_pos, {}, {}});
                return std::nullopt;
            }
            Token token;
            if (auto failure = next(token)) {
                return failure;
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    void skipSpaces() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) {
            ++m_pos;
        }
    }

    // Called with m_pos on a character that is not a space. Each branch that succeeds moves m_pos
    // past the token, which keeps run() from looping forever.
    std::optional<FilterError> next(Token& token) {
        const qsizetype start = m_pos;
        const QChar c = m_text[m_pos];
        token.position = start;
        if (c == u'\'' || c == u'"') {
            return quoted(token, c);
        }
        if (c == u'[') {
            return bracketed(token);
        }
        // A point starts a number only when a digit follows; otherwise it becomes an Other token.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            return number(token);
        }
        if (IsWordStart(c)) {
            while (m_pos < m_text.size() && IsWordPart(m_text[m_pos])) {
                ++m_pos;
            }
            finish(token, TokenKind::Word, start);
            return std::nullopt;
        }
        if (IsOperatorChar(c)) {
            while (m_pos < m_text.size() && IsOperatorChar(m_text[m_pos])) {
                ++m_pos;
            }
            finish(token, TokenKind::Operator, start);
            return std::nullopt;
        }
        // Any remaining character becomes a token of one character, and the Parser decides whether
        // it fits.
        ++m_pos;
        finish(token, PunctuationKind(c), start);
        return std::nullopt;
    }

    void finish(Token& token, TokenKind kind, qsizetype start) {
        token.kind = kind;
        token.source = m_text.mid(start, m_pos - start);
        token.text = token.source;
    }

    // A doubled quote stands for one quote inside the text: 'it''s' yields it's, while source
    // keeps the written form for messages. The other kind of quote needs no doubling.
    std::optional<FilterError> quoted(Token& token, QChar quote) {
        const qsizetype start = m_pos++;
        QString content;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] != quote) {
                content += m_text[m_pos++];
            } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                content += quote;
                m_pos += 2;
            } else {
                ++m_pos;
                token.kind = quote == u'"' ? TokenKind::DoubleQuoted : TokenKind::SingleQuoted;
                token.source = m_text.mid(start, m_pos - start);
                token.text = content;
                return std::nullopt;
            }
        }
        return FilterError{start, QStringLiteral("unterminated text: the closing %1 is missing").arg(quote)};
    }

    // The name ends at the first "]", as there is no escape for it, and keeps its inner blanks
    // exactly as written.
    std::optional<FilterError> bracketed(Token& token) {
        const qsizetype start = m_pos;
        const qsizetype close = m_text.indexOf(u']', start + 1);
        if (close < 0) {
            return FilterError{start, QStringLiteral("unterminated field name: the closing ] is missing")};
        }
        m_pos = close + 1;
        token.kind = TokenKind::Bracketed;
        token.source = m_text.mid(start, m_pos - start);
        token.text = m_text.mid(start + 1, close - start - 1);
        if (token.text.trimmed().isEmpty()) {
            return FilterError{start, QStringLiteral("empty field name")};
        }
        return std::nullopt;
    }

    void digits() {
        while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
            ++m_pos;
        }
    }

    // Reads "12", "12.", ".5" and "1.5e-3". A number running straight into a letter, digit,
    // underscore, dollar sign or second point is refused rather than split into two tokens.
    std::optional<FilterError> number(Token& token) {
        const qsizetype start = m_pos;
        digits();
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            ++m_pos;
            digits();
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            // The exponent is taken only if a digit follows. In "2e" the position stays on the
            // "e", and the check below then refuses the number.
            qsizetype exponent = m_pos + 1;
            if (exponent < m_text.size() && (m_text[exponent] == u'+' || m_text[exponent] == u'-')) {
                ++exponent;
            }
            if (exponent < m_text.size() && m_text[exponent].isDigit()) {
                m_pos = exponent;
                digits();
            }
        }
        if (m_pos < m_text.size() && (IsWordPart(m_text[m_pos]) || m_text[m_pos] == u'.')) {
            return FilterError{start, QStringLiteral("malformed number \"%1\"").arg(malformedRun(start))};
        }
        finish(token, TokenKind::Number, start);
        return std::nullopt;
    }

    // Collects the rest of the run for the message, so "1.2.3" is quoted whole although reading
    // stopped at the second point.
    QString malformedRun(qsizetype start) const {
        qsizetype end = m_pos;
        while (end < m_text.size() && (IsWordPart(m_text[end]) || m_text[end] == u'.')) {
            ++end;
        }
        return m_text.mid(start, end - start);
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// Only bare words can be keywords, so [and] or "AND" in quotes can still name a field.
bool IsKeyword(const Token& token, QLatin1StringView keyword) {
    return token.kind == TokenKind::Word && token.text.compare(keyword, Qt::CaseInsensitive) == 0;
}

bool IsReservedWord(const QString& word) {
    for (const char* keyword : {"AND", "OR", "NOT", "LIKE", "IS", "NULL"}) {
        if (word.compare(QLatin1StringView(keyword), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Compares the whole operator, so a run such as "=<" finds no match and gives an empty result.
std::optional<Comparison> ComparisonOf(const QString& op) {
    static const std::pair<const char*, Comparison> kOperators[] = {
        {"=", Comparison::Equal},   {"<>", Comparison::NotEqual},  {"<", Comparison::Less},
        {">", Comparison::Greater}, {"<=", Comparison::LessEqual}, {">=", Comparison::GreaterEqual},
    };
    for (const auto& [spelling, comparison] : kOperators) {
        if (op == QLatin1StringView(spelling)) {
            return comparison;
        }
    }
    return std::nullopt;
}

QString Describe(const Token& token) {
    return token.kind == TokenKind::End ? QStringLiteral("the end of the expression")
                                        : QStringLiteral("\"%1\"").arg(token.source);
}

} // namespace

namespace filter_detail {

// Nodes refer to each other and to the fields by index. The binding keeps one column per entry of
// fields, in the same order.
struct Program {
    std::vector<Node> nodes;
    std::vector<FieldRef> fields;
    int root = -1; // -1: the empty expression
};

} // namespace filter_detail

namespace {

using filter_detail::Program;

// Thrown by Parser::fail() to leave the recursion from any depth, and caught in
// FilterExpression::parse().
struct ParseFailure {
    FilterError error;
};

// Recursive descent over the tokens:
//   any  := all (OR all)*        all := unary (AND unary)*
//   unary := NOT unary | "(" any ")" | condition
class Parser {
public:
    Parser(const std::vector<Token>& tokens, Program& program) : m_tokens(tokens), m_program(program) {}

    void run() {
        m_program.root = parseList(Node::Kind::Any, 0);
        // parseList() stops at the first token it cannot use. At the top level a ")" there has no
        // partner, which deserves its own message.
        if (peek().kind == TokenKind::Close) {
            fail(peek(), QStringLiteral("\")\" without a matching \"(\""));
        }
        if (peek().kind != TokenKind::End) {
            fail(peek(), QStringLiteral("expected AND, OR or the end of the expression but found %1")
                             .arg(Describe(peek())));
        }
    }

private:
    // Neither peek() nor take() checks the index. That holds because the tokens finish with End
    // and no caller takes the End token.
    const Token& peek() const { return m_tokens[m_index]; }
    const Token& take() { return m_tokens[m_index++]; }

    [[noreturn]] void fail(const Token& at, const QString& message) {
        throw ParseFailure{{at.position, message}};
    }

    // Children are added before their parent, so their indices are known when the parent is built.
    int add(Node node) {
        m_program.nodes.push_back(std::move(node));
        return static_cast<int>(m_program.nodes.size()) - 1;
    }

    // Any: terms joined by OR; All: terms joined by AND. A single term is returned as it is.
    int parseList(Node::Kind kind, int depth) {
        // OR lists are made of AND lists, so AND binds tighter: "a = 1 OR b = 2 AND c = 3" becomes
        // a = 1 or (b = 2 and c = 3).
        const bool any = kind == Node::Kind::Any;
        const QLatin1StringView joiner = any ? QLatin1StringView("OR") : QLatin1StringView("AND");
        std::vector<int> terms{any ? parseList(Node::Kind::All, depth) : parseUnary(depth)};
        while (IsKeyword(peek(), joiner)) {
            take();
            terms.push_back(any ? parseList(Node::Kind::All, depth) : parseUnary(depth));
        }
        if (terms.size() == 1) {
            return terms.front();
        }
        Node node;
        node.kind = kind;
        node.children = std::move(terms);
        return add(std::move(node));
    }

    // NOT applies to the next unary term alone: "NOT a = 1 AND b = 2" negates just the first
    // condition. Each NOT and each parenthesis adds one to the depth; depth 200 still passes and
    // 201 is refused.
    int parseUnary(int depth) {
        if (depth > kMaxNesting) {
            fail(peek(), QStringLiteral("the expression is nested too deeply"));
        }
        if (IsKeyword(peek(), QLatin1StringView("NOT"))) {
            take();
            Node node;
            node.kind = Node::Kind::Not;
            node.children = {parseUnary(depth + 1)};
            return add(std::move(node));
        }
        if (peek().kind == TokenKind::Open) {
            // Kept so that an unclosed parenthesis is reported where it opens and not at the end
            // of the text.
            const Token& open = take();
            const int inner = parseList(Node::Kind::Any, depth + 1);
            if (peek().kind == TokenKind::End) {
                fail(open, QStringLiteral("\"(\" without a matching \")\""));
            }
            if (peek().kind != TokenKind::Close) {
                fail(peek(), QStringLiteral("expected \")\", AND or OR but found %1").arg(Describe(peek())));
            }
            take();
            return inner;
        }
        return parseCondition();
    }

    // Returns an index into Program::fields. Reserved words are refused only when bare, and single
    // quotes do not name a field because they mark text.
    int fieldReference() {
        const Token& token = peek();
        const bool bare = token.kind == TokenKind::Word && !IsReservedWord(token.text);
        if (!bare && token.kind != TokenKind::Bracketed && token.kind != TokenKind::DoubleQuoted) {
            fail(token, QStringLiteral("expected a field name but found %1").arg(Describe(token)));
        }
        take();
        m_program.fields.push_back({token.text, token.position});
        return static_cast<int>(m_program.fields.size()) - 1;
    }

    int parseCondition() {
        Node node;
        node.field = fieldReference();
        const Token& after = peek();
        if (IsKeyword(after, QLatin1StringView("IS"))) {
            parseIsNull(node);
        } else if (IsKeyword(after, QLatin1StringView("LIKE")) ||
                   IsKeyword(after, QLatin1StringView("NOT"))) {
            parseLike(node);
        } else if (after.kind == TokenKind::Operator || after.kind == TokenKind::Other) {
            // An unexpected character such as "~" comes here as well, so that it is reported as an
            // unknown operator.
            parseComparison(node);
        } else {
            fail(after, QStringLiteral("expected an operator after the field \"%1\" but found %2")
                            .arg(m_program.fields[node.field].name, Describe(after)));
        }
        return add(std::move(node));
    }

    void parseIsNull(Node& node) {
        take();
        node.kind = Node::Kind::IsNull;
        if (IsKeyword(peek(), QLatin1StringView("NOT"))) {
            take();
            node.negated = true;
        }
        if (!IsKeyword(peek(), QLatin1StringView("NULL"))) {
            fail(peek(), QStringLiteral("expected NULL after IS but found %1").arg(Describe(peek())));
        }
        take();
    }

    void parseLike(Node& node) {
        // Takes either LIKE itself or the NOT before it; in the second case LIKE must still
        // follow.
        if (IsKeyword(take(), QLatin1StringView("NOT"))) {
            node.negated = true;
            if (!IsKeyword(peek(), QLatin1StringView("LIKE"))) {
                fail(peek(), QStringLiteral("expected LIKE after NOT but found %1").arg(Describe(peek())));
            }
            take();
        }
        const Token& pattern = peek();
        if (pattern.kind != TokenKind::SingleQuoted && pattern.kind != TokenKind::DoubleQuoted) {
            fail(pattern,
                 QStringLiteral("expected a quoted pattern after LIKE but found %1").arg(Describe(pattern)));
        }
        take();
        node.kind = Node::Kind::Like;
        node.value.text = pattern.text;
    }

    void parseComparison(Node& node) {
        const Token& op = take();
        const std::optional<Comparison> comparison = ComparisonOf(op.text);
        if (!comparison) {
            fail(op, QStringLiteral("unknown operator \"%1\"").arg(op.source));
        }
        // Comparing with the bare word NULL becomes an IsNull node, so "a = NULL" means the same
        // as "a IS NULL". Quoted "NULL" is ordinary text.
        if (IsKeyword(peek(), QLatin1StringView("NULL"))) {
            if (*comparison != Comparison::Equal && *comparison != Comparison::NotEqual) {
                fail(peek(), QStringLiteral("NULL can only be compared with = or <>"));
            }
            take();
            node.kind = Node::Kind::IsNull;
            node.negated = *comparison == Comparison::NotEqual;
            return;
        }
        node.kind = Node::Kind::Compare;
        node.comparison = *comparison;
        node.value = parseValue(op);
    }

    // The operator is passed for the error message. Double quotes mean text here, although the
    // same token names a field on the left side of a condition.
    Value parseValue(const Token& op) {
        const Token& token = peek();
        if (token.kind == TokenKind::SingleQuoted || token.kind == TokenKind::DoubleQuoted) {
            take();
            return {Value::Kind::Text, token.text, 0.0};
        }
        QString sign;
        if (token.kind == TokenKind::Sign) {
            sign = take().text;
        }
        if (peek().kind != TokenKind::Number) {
            fail(peek(),
                 QStringLiteral("expected a value (quoted text, a number or NULL) after \"%1\" but found %2")
                     .arg(op.source, Describe(peek())));
        }
        // The spelling is kept beside the number because a column that is not numeric is compared
        // with it as text.
        const QString written = sign + take().text;
        return {Value::Kind::Number, written, written.toDouble()};
    }

    const std::vector<Token>& m_tokens;
    Program& m_program;
    qsizetype m_index = 0;
};

// SQL LIKE: % matches any run of characters, _ any one character.
bool MatchesPattern(QStringView text, QStringView pattern, Qt::CaseSensitivity cs) {
    // On a mismatch the search returns to the last % and lets it take one more character. For
    // "abcb" against "%b", the b at index 1 matches but text remains, so the % grows until the
    // final b matches. Remembering the last % is enough, since earlier ones need not take more
    // once the part after them has matched.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        // Tested before the literal comparison, so that a % in the text does not use up the
        // wildcard as an ordinary character.
        if (p < pattern.size() && pattern[p] == u'%') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'_' || QStringView(text.mid(t, 1)).compare(pattern.mid(p, 1), cs) == 0)) {
            ++t;
            ++p;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up here, so what is left of the pattern must be % signs, which can match
    // nothing.
    while (p < pattern.size() && pattern[p] == u'%') {
        ++p;
    }
    return p == pattern.size();
}

// The order is negative, zero or positive, as QString::compare() gives it; its size does not
// matter.
bool Holds(Comparison comparison, int order) {
    switch (comparison) {
    case Comparison::Equal:
        return order == 0;
    case Comparison::NotEqual:
        return order != 0;
    case Comparison::Less:
        return order < 0;
    case Comparison::Greater:
        return order > 0;
    case Comparison::LessEqual:
        return order <= 0;
    case Comparison::GreaterEqual:
        return order >= 0;
    }
    return false;
}

// Made for a single evaluate() call. It holds references, so the program, columns and row must
// outlive it.
class Evaluator {
public:
    Evaluator(const Program& program, const std::vector<int>& columns, const FieldAccess& row,
              Qt::CaseSensitivity textCase)
        : m_program(program), m_columns(columns), m_row(row), m_textCase(textCase) {}

    // Recurses from the given node, and All and Any stop at the first child that settles the
    // result. Nodes that join others have no field, so their column stays -1 and is not used.
    bool holds(int index) const {
        const Node& node = m_program.nodes[index];
        const int column = node.field >= 0 ? m_columns[node.field] : -1;
        switch (node.kind) {
        case Node::Kind::All:
            return std::all_of(node.children.begin(), node.children.end(),
                               [this](int c) { return holds(c); });
        case Node::Kind::Any:
            return std::any_of(node.children.begin(), node.children.end(),
                               [this](int c) { return holds(c); });
        case Node::Kind::Not:
            return !holds(node.children.front());
        case Node::Kind::IsNull:
            // Comparing with negated flips the result when it is set, which serves IS NOT NULL and
            // <> NULL alike.
            return isNullOrEmpty(column) != node.negated;
        case Node::Kind::Like:
            return MatchesPattern(m_row.text(column), node.value.text, m_textCase) != node.negated;
        case Node::Kind::Compare:
            return compares(node, column);
        }
        return false;
    }

private:
    // Empty text counts as null. ColumnTerm() relies on this when it writes an empty value as
    // NULL.
    bool isNullOrEmpty(int column) const { return m_row.isNull(column) || m_row.text(column).isEmpty(); }

    // Compares as numbers only when the value is an unquoted number and the column is numeric;
    // otherwise as text, where "9" comes after "10". Quoting a number therefore turns a comparison
    // on a numeric column into a text one.
    bool compares(const Node& node, int column) const {
        if (node.value.kind == Value::Kind::Number && m_row.isNumeric(column)) {
            const std::optional<double> number = m_row.number(column);
            if (!number) {
                // A null number fails each comparison, <> included.
                return false;
            }
            const int order = *number < node.value.number ? -1 : *number > node.value.number ? 1 : 0;
            return Holds(node.comparison, order);
        }
        return Holds(node.comparison, m_row.text(column).compare(node.value.text, m_textCase));
    }

    const Program& m_program;
    const std::vector<int>& m_columns;
    const FieldAccess& m_row;
    Qt::CaseSensitivity m_textCase;
};

} // namespace

// Starts with a program whose root is -1, so a default expression is empty and accepts each row.
FilterExpression::FilterExpression() : m_program(std::make_shared<Program>()) {}

// Reports a failure through the returned expression's error rather than by an exception for the
// caller.
FilterExpression FilterExpression::parse(const QString& text, Qt::CaseSensitivity textCase) {
    FilterExpression expression;
    expression.m_text = text;
    expression.m_textCase = textCase;
    if (text.trimmed().isEmpty()) {
        return expression;
    }
    std::vector<Token> tokens;
    if (auto failure = Lexer(text).run(tokens)) {
        // Without a program, bind(), isBound() and evaluate() all return false, so a broken filter
        // lets no row through.
        expression.m_program.reset();
        expression.m_error = std::move(failure);
        return expression;
    }
    // Filled separately and installed only after the Parser succeeds, so a half-built tree is not
    // kept.
    auto program = std::make_shared<Program>();
    try {
        Parser(tokens, *program).run();
    } catch (const ParseFailure& failure) {
        expression.m_program.reset();
        expression.m_error = failure.error;
        return expression;
    }
    expression.m_program = std::move(program);
    return expression;
}

// False after a failed parse, which is not the same as an empty filter.
bool FilterExpression::isEmpty() const {
    return m_program && m_program->root < 0;
}

// Names come in the order they are written, with repeats kept.
QStringList FilterExpression::fieldNames() const {
    QStringList names;
    if (m_program) {
        for (const FieldRef& field : m_program->fields) {
            names.append(field.name);
        }
    }
    return names;
}

// May be called again, for example when the columns change; the previous binding is dropped first.
// After a failed parse it returns before m_error is cleared, so the parse error remains.
bool FilterExpression::bind(const ColumnResolver& resolve) {
    if (!m_program) {
        return false;
    }
    m_columns.clear();
    m_bound = false;
    m_error.reset();
    // Gathered locally so that an unknown field leaves m_columns empty instead of partly filled.
    std::vector<int> columns;
    for (const FieldRef& field : m_program->fields) {
        const std::optional<int> column = resolve(field.name);
        if (!column) {
            m_error = FilterError{field.position, QStringLiteral("unknown field \"%1\"").arg(field.name)};
            return false;
        }
        columns.push_back(*column);
    }
    m_columns = std::move(columns);
    m_bound = true;
    return true;
}

// An empty expression has no fields to resolve, so it counts as bound without bind().
bool FilterExpression::isBound() const {
    return m_program && !m_error && (m_bound || m_program->root < 0);
}

// False means either that the row does not match or that the expression is not bound; isBound()
// tells the two apart.
bool FilterExpression::evaluate(const FieldAccess& row) const {
    if (!isBound()) {
        return false;
    }
    if (m_program->root < 0) {
        return true;
    }
    return Evaluator(*m_program, m_columns, row, m_textCase).holds(m_program->root);
}

// Doubles inner quotes, which Lexer::quoted() undoes: say "hi" becomes "say ""hi""".
QString QuoteFilterText(const QString& text) {
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Writes a name so that it parses back as a field: Price stays bare, Order No becomes [Order No],
// the reserved word Like becomes [Like], and a]b goes into double quotes.
QString QuoteFilterField(const QString& field) {
    const bool plainWord = !field.isEmpty() && IsWordStart(field.front()) &&
                           std::all_of(field.begin(), field.end(), IsWordPart) && !IsReservedWord(field);
    if (plainWord) {
        return field;
    }
    // Brackets hold no "]" and no blank name; double quotes hold any name.
    return field.contains(u']') || field.trimmed().isEmpty() ? QuoteFilterText(field) : u'[' + field + u']';
}

namespace {

QString ColumnTerm(const ColumnFilterTerm& column, bool firstValueOnly) {
    const QString field = QuoteFilterField(column.field);
    if (column.values.isEmpty()) {
        // No row can meet both conditions, so a column without accepted values filters out
        // everything.
        return QStringLiteral("(%1 = NULL AND %1 <> NULL)").arg(field);
    }
    const QStringList values = firstValueOnly ? column.values.mid(0, 1) : column.values;
    QStringList equalities;
    for (const QString& value : values) {
        equalities.append(field + QLatin1StringView(" = ") +
                          (value.isEmpty() ? QStringLiteral("NULL") : QuoteFilterText(value)));
    }
    const QString joined = equalities.join(QLatin1StringView(" OR "));
    // The parentheses are needed because the terms are joined by AND, which binds tighter than OR;
    // without them the last value alone would be tied to the next column.
    return equalities.size() > 1 ? u'(' + joined + u')' : joined;
}

} // namespace

// Columns A with values "1" and "" and B with value "x" give (A = "1" OR A = NULL) AND B = "x";
// with firstValueOnly the result is A = "1" AND B = "x". Without columns the text is empty, which
// parses as the filter that accepts each row.
QString ColumnFiltersExpression(const std::vector<ColumnFilterTerm>& columns, bool firstValueOnly) {
    QStringList terms;
    for (const ColumnFilterTerm& column : columns) {
        terms.append(ColumnTerm(column, firstValueOnly));
    }
    return terms.join(QLatin1StringView(" AND "));
}

} // namespace vanto
