// Scanner and recursive-descent parser of the formula language. Constant parts are folded
// while nodes are built, so "2*3+INPUT(0)" is stored as "6+INPUT(0)".
#include "channels/Formula.h"

#include <charconv>
#include <cstring>

namespace {

// Recursion of the parser and depth of the tree are bounded so that a hostile formula
// (thousands of parentheses, or a chain of thousands of terms) cannot exhaust the stack of
// the parser, the evaluator or the printer.
constexpr int MaxNesting = 256;
// A long sum does not nest in the parser, yet each further term adds a level to the tree. INPUT(0)
// has 3 levels, so a sum of n such terms has n + 2, and 998 terms are the longest that compile.
constexpr int MaxTreeDepth = 1000;

struct Keyword
{
    const char* word;
    FormulaToken code;
};

// Upper case suffices, because Compile has converted the ASCII letters before scanning.
constexpr Keyword Keywords[] = {
    {"OR", FormulaToken::Or},   {"XOR", FormulaToken::Xor}, {"AND", FormulaToken::And},
    {"MOD", FormulaToken::Mod}, {"NOT", FormulaToken::Not}, {"EXP", FormulaToken::Exp},
    {"LN", FormulaToken::Ln},   {"LOG", FormulaToken::Log}, {"SIN", FormulaToken::Sin},
    {"COS", FormulaToken::Cos}, {"TAN", FormulaToken::Tan}, {"SEC", FormulaToken::Sec},
    {"SQR", FormulaToken::Sqr}, {"ABS", FormulaToken::Abs}, {"INPUT", FormulaToken::Input},
};

bool IsBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char16_t c)
{
    // Lower-case ASCII letters no longer occur at this point.
    return c >= 'A' && c <= 'Z';
}

bool IsRelational(FormulaToken t)
{
    // This and the next three tests rely on the order of FormulaToken. A new token must go into
    // the range of its kind.
    return t >= FormulaToken::Less && t <= FormulaToken::GreaterEqual;
}
bool IsAdditive(FormulaToken t)
{
    // OR and XOR share the level of "+" and "-", so "a OR b+c" means (a OR b)+c.
    return t >= FormulaToken::Or && t <= FormulaToken::Minus;
}
bool IsMultiplicative(FormulaToken t)
{
    // AND shares the level of "*", so it binds tighter than OR.
    return t >= FormulaToken::Times && t <= FormulaToken::Mod;
}
bool IsFunction(FormulaToken t)
{
    return t >= FormulaToken::Exp && t <= FormulaToken::Input;
}
int ArgumentCount(FormulaToken t)
{
    return t == FormulaToken::Log ? 2 : 1;
}

struct Token
{
    // End is the default, so Next can simply return when no text is left.
    FormulaToken code = FormulaToken::End;
    int position = 0;
    std::string text;
    double value = 0.0;
};

struct ParseError
{
    FormulaError error;
    int position;
};

} // namespace

// The text of a folded number: the shortest text that reads back as the same double, so a
// stored formula keeps its exact value.
static std::string NumberText(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Matches the upper-case form that user literals have after Compile: 100000 becomes "1E+05".
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

class FormulaParser
{
public:
    FormulaParser(const QString& text, FormulaTree& tree) : m_text(text), m_tree(tree) {}

    // Next must run first, since each grammar method expects its first token to be in m_token
    // already and leaves the first token it did not use there.
    int ParseAll()
    {
        Next();
        const int root = Expression();
        // Anything left over means that two operands stand side by side or an operator cannot
        // continue here. "2 3" fails at position 2, and "1<2<3" at the second "<", position 3.
        if (m_token.code != FormulaToken::End)
            Fail(FormulaError::OperatorExpected);
        return root;
    }

private:
    // Unwinds the whole recursion to Compile, so no grammar method has to pass error codes back.
    [[noreturn]] void Fail(FormulaError error) { throw ParseError{error, m_token.position}; }
    [[noreturn]] void Fail(FormulaError error, int position) { throw ParseError{error, position}; }

    void Next()
    {
        const qsizetype length = m_text.size();
        while (m_at < length && IsBlank(m_text[m_at].unicode()))
            ++m_at;
        m_token = Token();
        // Set before scanning, so an error raised by the scanner itself points to the start of the
        // bad token.
        m_token.position = int(m_at);
        if (m_at >= length)
            return;
        const qsizetype start = m_at;
        const char16_t c = m_text[m_at].unicode();
        if (IsDigit(c) || c == '.')
            ScanNumber();
        else if (IsLetter(c))
            ScanWord();
        else if (c == '<')
            ScanOperator(u"<=>", FormulaError::WrongLessOperator);
        else if (c == '>')
            ScanOperator(u">=", FormulaError::WrongGreaterOperator);
        else
            ScanSingle(c);
        // Numbers collect their own text while they are scanned. The other tokens are copied here,
        // and a function node later takes its name from this text.
        for (qsizetype i = start; i < m_at && m_token.code != FormulaToken::Number; ++i)
            m_token.text += char(m_text[i].unicode());
    }

    // An E belongs to the number just when a digit, or a sign and a digit, follows. In "2EXP(1)"
    // it therefore starts the word EXP, and the parser then reports a missing operator.
    bool AtExponent() const
    {
        qsizetype i = m_at;
        if (i >= m_text.size() || m_text[i] != QLatin1Char('E'))
            return false;
        ++i;
        if (i < m_text.size() && (m_text[i] == QLatin1Char('+') || m_text[i] == QLatin1Char('-')))
            ++i;
        return i < m_text.size() && IsDigit(m_text[i].unicode());
    }

    void TakeDigits()
    {
        while (m_at < m_text.size() && IsDigit(m_text[m_at].unicode()))
            m_token.text += char(m_text[m_at++].unicode());
    }

    void TakeExponent()
    {
        if (!AtExponent())
            return;
        m_token.text += char(m_text[m_at++].unicode());
        // AtExponent has made sure that what follows the E is a digit or a sign with a digit
        // behind it, so reading here stays inside the text.
        if (!IsDigit(m_text[m_at].unicode()))
            m_token.text += char(m_text[m_at++].unicode());
        TakeDigits();
    }

    void ScanNumber()
    {
        m_token.code = FormulaToken::Number;
        TakeDigits();
        TakeExponent();
        if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('.')) {
            m_token.text += '.';
            ++m_at;
            TakeDigits();
            TakeExponent();
        }
        const char* first = m_token.text.data();
        const char* last = first + m_token.text.size();
        double value = 0.0;
        // A lone "." or a literal beyond the range of a double counts as 0.
        if (std::from_chars(first, last, value).ec != std::errc())
            value = 0.0;
        m_token.value = value;
    }

    void ScanWord()
    {
        std::string word;
        while (m_at < m_text.size()) {
            const char16_t c = m_text[m_at].unicode();
            // Digits and underscores are part of the word, so "LOG10" is one unknown identifier
            // and not LOG followed by 10.
            if (!IsLetter(c) && !IsDigit(c) && c != '_')
                break;
            word += char(c);
            ++m_at;
        }
        for (const Keyword& keyword : Keywords)
            if (word == keyword.word) {
                m_token.code = keyword.code;
                return;
            }
        Fail(FormulaError::UnknownIdentifier);
    }

    void ScanOperator(const char16_t* followers, FormulaError error)
    {
        std::u16string op(1, m_text[m_at++].unicode());
        // Takes the longest run of operator characters and then demands an exact match. "<=>" is
        // thus reported as one wrong operator instead of being split into "<=" and ">".
        while (m_at < m_text.size() && std::u16string_view(followers).find(
                                           m_text[m_at].unicode()) != std::u16string_view::npos)
            op += m_text[m_at++].unicode();
        static const struct
        {
            const char16_t* text;
            FormulaToken code;
        } operators[] = {{u"<", FormulaToken::Less},
                         {u"<=", FormulaToken::LessEqual},
                         {u"<>", FormulaToken::NotEqual},
                         {u">", FormulaToken::Greater},
                         {u">=", FormulaToken::GreaterEqual}};
        for (const auto& candidate : operators)
            if (op == candidate.text) {
                m_token.code = candidate.code;
                return;
            }
        Fail(error);
    }

    void ScanSingle(char16_t c)
    {
        static const struct
        {
            char16_t c;
            FormulaToken code;
        } singles[] = {{'=', FormulaToken::Equal},     {'+', FormulaToken::Plus},
                       {'-', FormulaToken::Minus},     {'*', FormulaToken::Times},
                       {'/', FormulaToken::Divide},    {'^', FormulaToken::Power},
                       {'(', FormulaToken::LeftParen}, {')', FormulaToken::RightParen},
                       {',', FormulaToken::Comma}};
        for (const auto& single : singles)
            if (single.c == c) {
                m_token.code = single.code;
                ++m_at;
                return;
            }
        Fail(FormulaError::UnknownIdentifier);
    }

    // --- grammar ---

    struct NestingGuard
    {
        NestingGuard(FormulaParser& parser) : m_parser(parser)
        {
            // Each open parenthesis, NOT or function call holds one level and so does the
            // innermost operand: 255 parentheses around a number pass, 256 do not. If this throws,
            // the destructor does not run, which has no effect because the parse ends there.
            if (++m_parser.m_nesting > MaxNesting)
                m_parser.Fail(FormulaError::TooDeep);
        }
        ~NestingGuard() { --m_parser.m_nesting; }
        FormulaParser& m_parser;
    };

    int Expression()
    {
        int left = Sum();
        // An if and not a loop, so a second comparison needs parentheses: "(1<2)<3".
        if (IsRelational(m_token.code)) {
            const FormulaToken op = m_token.code;
            Next();
            left = Binary(op, left, Sum());
        }
        return left;
    }

    int Sum()
    {
        // The loop makes the operators left-associative: a-b-c becomes (a-b)-c. A sign is accepted
        // just before the first term, so "2+-3" fails while "2+(-3)" works.
        int left = SignedTerm();
        while (IsAdditive(m_token.code)) {
            const FormulaToken op = m_token.code;
            Next();
            left = Binary(op, left, Term());
        }
        return left;
    }

    int SignedTerm()
    {
        // The sign applies to the whole term: "-2^2" is -(2^2) = -4. It is stored as a subtraction
        // from 0, the pattern that IsNegation recognises when the tree is written.
        if (m_token.code == FormulaToken::Minus) {
            Next();
            const int zero = NewNumber(0.0);
            return Binary(FormulaToken::Minus, zero, Term());
        }
        if (m_token.code == FormulaToken::Plus)
            Next();
        return Term();
    }

    int Term()
    {
        int left = Power();
        while (IsMultiplicative(m_token.code)) {
            const FormulaToken op = m_token.code;
            Next();
            left = Binary(op, left, Power());
        }
        return left;
    }

    int Power()
    {
        int left = Primary();
        // At most one "^" is taken, so "2^3^2" is an error and the grouping must be written out.
        if (m_token.code == FormulaToken::Power) {
            Next();
            left = Binary(FormulaToken::Power, left, Primary());
        }
        return left;
    }

    int Primary()
    {
        NestingGuard guard(*this);
        // A copy, because Next overwrites m_token.
        const Token token = m_token;
        switch (token.code) {
        case FormulaToken::Number: {
            Next();
            return NewNode(FormulaToken::Number, token.text, token.value, -1, -1);
        }
        case FormulaToken::Not: {
            Next();
            // NOT binds tighter than any binary operator, since it takes just the next primary.
            // Its operand goes to the right side, where the evaluation expects it.
            const int operand = Primary();
            return NewNode(FormulaToken::Not, "NOT", 0.0, -1, operand);
        }
        case FormulaToken::LeftParen: {
            Next();
            const int inner = Expression();
            if (m_token.code != FormulaToken::RightParen)
                Fail(FormulaError::RightParenExpected);
            Next();
            // Parentheses make no node. The shape of the tree alone carries the grouping.
            return inner;
        }
        default:
            if (IsFunction(token.code))
                return Function();
            Fail(FormulaError::UnknownSymbol);
        }
    }

    int Function()
    {
        const Token name = m_token;
        // The name must have been copied before this call, as it is needed for the node at the
        // end.
        Next();
        if (m_token.code != FormulaToken::LeftParen)
            Fail(FormulaError::LeftParenExpected);
        Next();
        const int count = ArgumentCount(name.code);
        int arguments[2] = {-1, -1};
        for (int i = 0; i < count; ++i) {
            arguments[i] = Expression();
            if (i + 1 < count) {
                // Reached just for LOG, after its first argument: "LOG(2)" fails here at the
                // closing parenthesis.
                if (m_token.code != FormulaToken::Comma)
                    Fail(FormulaError::TooFewParameters);
                Next();
            }
        }
        if (m_token.code == FormulaToken::Comma)
            Fail(FormulaError::TooManyParameters);
        if (m_token.code != FormulaToken::RightParen)
            Fail(FormulaError::RightParenExpected);
        Next();
        int chain = -1;
        // Built from the last argument to the first, so that following right from the function
        // node gives them in written order: LOG(2,8) leads to 2 and then to 8.
        for (int i = count - 1; i >= 0; --i)
            chain = NewNode(FormulaToken::Comma, ",", 0.0, arguments[i], chain);
        return NewNode(name.code, name.text, 0.0, -1, chain);
    }

    // --- nodes ---

    bool IsNumber(int node, double value) const
    {
        const FormulaNode& n = m_tree.m_nodes[std::size_t(node)];
        return n.code == FormulaToken::Number && n.value == value;
    }
    bool IsNumber(int node) const
    {
        return m_tree.m_nodes[std::size_t(node)].code == FormulaToken::Number;
    }
    double Value(int node) const { return m_tree.m_nodes[std::size_t(node)].value; }

    int NewNumber(double value)
    {
        if (value == 0.0)
            value = 0.0; // no negative zero: it would print as "-0"
        return NewNode(FormulaToken::Number, NumberText(value), value, -1, -1);
    }

    int NewNode(FormulaToken code, std::string text, double value, int left, int right)
    {
        // Leaves have depth 1. As children are created before their parent, their stored depth is
        // final and the limit is checked without walking the tree.
        int depth = 0;
        for (int child : {left, right})
            if (child >= 0)
                depth = std::max(depth, m_tree.m_nodes[std::size_t(child)].depth);
        if (depth + 1 > MaxTreeDepth)
            Fail(FormulaError::TooDeep);
        // Nodes refer to each other by index, because growing the vector may move them and would
        // leave pointers dangling.
        m_tree.m_nodes.push_back({std::move(text), code, value, left, right, depth + 1});
        return int(m_tree.m_nodes.size()) - 1;
    }

    // A binary node, simplified where the rules allow it (in this order).
    int Binary(FormulaToken op, int left, int right)
    {
        using T = FormulaToken;
        if ((op == T::Divide && IsNumber(left) && IsNumber(right) && Value(left) == Value(right)) ||
            (op == T::Power && (IsNumber(right, 0.0) || IsNumber(left, 1.0))))
            return NewNumber(1.0);
        // The other operand is dropped with everything it reads: "0*INPUT(3)" no longer depends on
        // input 3, even when that input has no value.
        if ((op == T::Times || op == T::And) && (IsNumber(left, 0.0) || IsNumber(right, 0.0)))
            return NewNumber(0.0);
        if ((op == T::Divide || op == T::Mod || op == T::Power) && IsNumber(left, 0.0))
            return NewNumber(0.0);
        // A zero on the left of a minus is kept, as it marks a negation. OR with 0 is not
        // simplified either, because OR turns its operand into 0 or 1.
        if ((op == T::Plus || op == T::Minus) && IsNumber(right, 0.0))
            return left;
        if ((op == T::Times || op == T::Divide || op == T::Power) && IsNumber(right, 1.0))
            return left;
        if ((op == T::Plus && IsNumber(left, 0.0)) || (op == T::Times && IsNumber(left, 1.0)))
            return right;
        // Folding works on neighbours in the tree: "1+2+INPUT(0)" becomes "3+INPUT(0)", but
        // "INPUT(0)+1+2" stays as it is because it groups as (INPUT(0)+1)+2.
        if (IsNumber(left) && IsNumber(right))
            return NewNumber(ApplyFormulaOperator(op, Value(left), Value(right)));
        // Indexed by the token code, so the order must be that of FormulaToken from Number to
        // Power. The first entry just fills the place of Number.
        static const char* const Texts[] = {"0",   "<", "=", ">", "<=",  "<>", ">=",  "OR",
                                            "XOR", "+", "-", "*", "AND", "/",  "MOD", "^"};
        return NewNode(op, Texts[int(op)], 0.0, left, right);
    }

    // A reference, so the text must outlive the parser. Compile passes its local upper-case copy.
    const QString& m_text;
    FormulaTree& m_tree;
    qsizetype m_at = 0;
    // The one token of lookahead on which every grammar decision is based.
    Token m_token;
    int m_nesting = 0;
};

FormulaCompileResult FormulaTree::Compile(const QString& text)
{
    m_nodes.clear();
    m_root = -1;
    // Keywords are case-insensitive; only ASCII letters are folded, so positions stay those
    // of the user's text.
    QString upper = text;
    // Blanks are cut at the end but kept at the start, since cutting there would shift the
    // reported positions. For a text that stops too early, the position is thus just behind its
    // last visible character.
    qsizetype length = upper.size();
    while (length > 0 && IsBlank(upper[length - 1].unicode()))
        --length;
    upper.truncate(length);
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    try {
        FormulaParser parser(upper, *this);
        m_root = parser.ParseAll();
    } catch (const ParseError& e) {
        // Drops the nodes built before the error, so that a failed compile leaves an empty tree
        // and not half a formula.
        m_nodes.clear();
        m_root = -1;
        return {false, e.error, e.position};
    }
    return {true, FormulaError::None, 0};
}
