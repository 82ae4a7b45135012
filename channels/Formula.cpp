// Writing a formula tree back as text, and evaluating it against one poll's raw inputs.
#include "channels/Formula.h"

#include "ResourceIds.h"
#include "channels/ChannelRecord.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"

#include <QLocale>
#include <cmath>

namespace {

using T = FormulaToken;

// Binding strength used when writing a tree back: operands of weaker operators get
// parentheses. 0 = not a binary operator.
int PrintRank(T code)
{
    // These range tests depend on the order of FormulaToken. And lies between Times and Mod and so
    // ranks with "*", while Or and Xor rank with "+", just as the parser groups them.
    if (code >= T::Less && code <= T::GreaterEqual)
        return 1;
    if (code >= T::Or && code <= T::Plus)
        return 2;
    if (code == T::Minus)
        return 3;
    if (code >= T::Times && code <= T::Mod)
        return 4;
    if (code == T::Power)
        return 5;
    return 0;
}

bool IsWordOperator(T code)
{
    // Such operators need blanks around them. Without them "INPUT(0) OR INPUT(1)" would be written
    // with the word "ORINPUT", which the scanner rejects.
    return code == T::Or || code == T::Xor || code == T::And || code == T::Mod;
}

double Truth(bool value)
{
    // Logical results are ordinary numbers, so "(INPUT(0)>5)*10" gives 10 or 0.
    return value ? 1.0 : 0.0;
}

} // namespace

// Used both by the parser to fold constants and by EvaluateNode, so a folded part has the value it
// would have had at run time. Binary operators and LOG use a and b, one-argument functions use a,
// and NOT uses b because its operand hangs on the right of its node.
double ApplyFormulaOperator(FormulaToken op, double a, double b)
{
    double r = 0.0;
    switch (op) {
    case T::Less:
        r = Truth(a < b);
        break;
    case T::Equal:
        r = Truth(a == b);
        break;
    case T::Greater:
        r = Truth(a > b);
        break;
    case T::LessEqual:
        r = Truth(a <= b);
        break;
    case T::NotEqual:
        r = Truth(a != b);
        break;
    case T::GreaterEqual:
        r = Truth(a >= b);
        break;
    case T::Or:
        r = Truth(a != 0.0 || b != 0.0);
        break;
    case T::Xor:
        r = Truth((a != 0.0) != (b != 0.0));
        break;
    case T::Plus:
        r = a + b;
        break;
    case T::Minus:
        r = a - b;
        break;
    case T::Times:
        r = a * b;
        break;
    case T::And:
        r = Truth(a != 0.0 && b != 0.0);
        break;
    case T::Divide:
        r = b != 0.0 ? a / b : 0.0;
        break;
    case T::Mod: {
        // Both operands lose their fraction first: 7.9 MOD 3.2 is 7 MOD 3 = 1. A divisor such as
        // 0.5 becomes 0 and gives 0. The sign follows the dividend, so -7 MOD 3 is -1.
        const double divisor = std::trunc(b);
        r = divisor != 0.0 ? std::fmod(std::trunc(a), divisor) : 0.0;
        break;
    }
    case T::Power:
        r = std::pow(a, b);
        break;
    case T::Not:
        r = Truth(b == 0.0);
        break;
    case T::Exp:
        r = std::exp(a);
        break;
    case T::Ln:
        r = a > 0.0 ? std::log(a) : 0.0;
        break;
    case T::Log:
        // The base comes first: LOG(2,8) is 3. A base of 1 or less, or a number that is not
        // positive, gives 0.
        r = (b > 0.0 && a > 1.0) ? std::log(b) / std::log(a) : 0.0;
        break;
    case T::Sin:
        r = std::sin(a);
        break;
    case T::Cos:
        r = std::cos(a);
        break;
    case T::Tan:
        r = std::tan(a);
        break;
    case T::Sec: {
        const double c = std::cos(a);
        r = c != 0.0 ? 1.0 / c : 0.0;
        break;
    }
    case T::Sqr:
        r = a >= 0.0 ? std::sqrt(a) : 0.0;
        break;
    case T::Abs:
        r = std::trunc(std::fabs(a));
        break;
    default:
        break;
    }
    // Catches what the cases let through, such as the infinity of 0^(-1), the NaN of (-8)^0.5 or
    // an overflow in EXP.
    return std::isfinite(r) ? r : 0.0;
}

// Writes the subtree at index so that compiling the storage text groups the operands the same way
// again. Parentheses come from the ranks alone, since the tree keeps no trace of those the user
// typed.
void FormulaTree::Print(int index, bool storage, bool isRoot, QString& out) const
{
    const FormulaNode& node = m_nodes[std::size_t(index)];
    // Operand `child` of `node`; `limit`: the child needs parentheses when its rank is at
    // most this (0: never, a rank above 5: always for an operator).
    auto operand = [&](int child, int limit) {
        // A missing operand is written as 0, the value EvaluateNode gives it.
        if (child < 0) {
            out += QLatin1Char('0');
            return;
        }
        const int rank = PrintRank(m_nodes[std::size_t(child)].code);
        // A negation brings its own parentheses when it is not the root, so wrapping it here would
        // double them.
        const bool wrap = rank > 0 && rank <= limit && !IsNegation(child);
        if (wrap)
            out += QLatin1Char('(');
        Print(child, storage, false, out);
        if (wrap)
            out += QLatin1Char(')');
    };

    if (node.code == T::Number) {
        QString text = QString::fromLatin1(node.text.data(), qsizetype(node.text.size()));
        if (!storage)
            text.replace(QLatin1Char('.'), QLocale().decimalPoint());
        // A negative folded number is written as a negation in parentheses, the only form in
        // which the language accepts a sign inside an expression.
        if (node.value < 0.0)
            text = QLatin1Char('(') + text + QLatin1Char(')');
        out += text;
        return;
    }
    if (IsNegation(index)) {
        // 0 - x is written with a leading minus; inside an expression it needs parentheses.
        if (!isRoot)
            out += QLatin1Char('(');
        out += QLatin1Char('-');
        // The sign covers a whole product, so 0-a*b is written "-a*b", while the limit of 3 turns
        // 0-(a+b) into "-(a+b)".
        operand(node.right, 3);
        if (!isRoot)
            out += QLatin1Char(')');
        return;
    }
    if (node.code == T::Not) {
        out += QLatin1String("NOT ");
        // NOT takes a single primary. Without parentheses "NOT a^b" would be read as (NOT a)^b.
        operand(node.right, 5);
        return;
    }
    if (node.code >= T::Exp && node.code <= T::Input) {
        out += QString::fromLatin1(node.text.data(), qsizetype(node.text.size()));
        out += QLatin1Char('(');
        // The arguments hang on a chain of Comma nodes: left holds the argument, right leads to
        // the next link. Each is a complete expression between delimiters, hence the limit of 0.
        for (int link = node.right; link >= 0; link = m_nodes[std::size_t(link)].right) {
            if (link != node.right)
                out += QLatin1Char(',');
            operand(m_nodes[std::size_t(link)].left, 0);
        }
        out += QLatin1Char(')');
        return;
    }
    // A binary operator. Left-associative: the left operand may be of the same rank, the
    // right one must bind tighter; both operands of "^" are primaries.
    const int rank = PrintRank(node.code);
    // Comparisons do not chain in the grammar, so a comparison on either side of another one needs
    // parentheses.
    int leftLimit = 1;
    int rightLimit = 1;
    if (rank == 2 || rank == 3) {
        leftLimit = 1;
        // Keeps a-(b-c) apart from a-b-c. The left operand of the same rank stays bare, because
        // the parser groups from the left anyway.
        rightLimit = 3;
    } else if (rank == 4) {
        // A sum on either side is wrapped, as in (a+b)*c. On the right a product is wrapped too,
        // as in a/(b*c).
        leftLimit = 3;
        rightLimit = 4;
    } else if (rank == 5) {
        leftLimit = rightLimit = 5;
    }
    operand(node.left, leftLimit);
    const QString op = QString::fromLatin1(node.text.data(), qsizetype(node.text.size()));
    if (IsWordOperator(node.code))
        out += QLatin1Char(' ') + op + QLatin1Char(' ');
    else
        out += op;
    operand(node.right, rightLimit);
}

bool FormulaTree::IsNegation(int index) const
{
    // A zero minus something is how the parser stores a leading sign, so "0-INPUT(0)" typed in
    // full is also written back as "-INPUT(0)".
    const FormulaNode& node = m_nodes[std::size_t(index)];
    if (node.code != T::Minus || node.left < 0)
        return false;
    const FormulaNode& left = m_nodes[std::size_t(node.left)];
    return left.code == T::Number && left.value == 0.0;
}

QString FormulaTree::GetText(bool storage, FormulaError* error) const
{
    if (error)
        *error = m_root < 0 ? FormulaError::NoRoot : FormulaError::None;
    QString text;
    if (m_root >= 0)
        Print(m_root, storage, true, text);
    return text;
}

double FormulaTree::EvaluateNode(int index, const double* raw, int count, bool& missing) const
{
    if (index < 0)
        return 0.0;
    const FormulaNode& node = m_nodes[std::size_t(index)];
    switch (node.code) {
    case T::Number:
        return node.value;
    case T::Input: {
        // The argument may be any expression, even another INPUT, so the index is worked out anew
        // at each evaluation.
        const double n = EvaluateNode(m_nodes[std::size_t(node.right)].left, raw, count, missing);
        // Written as a negated comparison so that NaN is refused as well. The bound keeps the
        // conversion to int in range.
        if (!(std::fabs(n) < 2147483647.0))
            return 0.0;
        const int input = RoundToInt(n);
        if (input < 0 || input >= count)
            return 0.0;
        // An input without a value makes the whole formula have none: the arithmetic would
        // turn NoValue into a believable number.
        if (raw[input] == NoValue)
            missing = true;
        return raw[input];
    }
    default:
        break;
    }
    if (node.code >= T::Exp) {
        double arguments[2] = {0.0, 0.0};
        int i = 0;
        // Follows the Comma chain. A one-argument function leaves the second value at 0.
        for (int link = node.right; link >= 0 && i < 2; link = m_nodes[std::size_t(link)].right)
            arguments[i++] = EvaluateNode(m_nodes[std::size_t(link)].left, raw, count, missing);
        return ApplyFormulaOperator(node.code, arguments[0], arguments[1]);
    }
    // Also serves NOT, whose left index of -1 evaluates to 0. Both sides are evaluated even for
    // AND and OR, so an input without a value is noticed even when the other side would settle the
    // result.
    return ApplyFormulaOperator(node.code, EvaluateNode(node.left, raw, count, missing),
                                EvaluateNode(node.right, raw, count, missing));
}

double FormulaTree::Evaluate(const double* raw, int count, FormulaError* error) const
{
    if (error)
        *error = m_root < 0 ? FormulaError::NoRoot : FormulaError::None;
    bool missing = false;
    const double value = EvaluateNode(m_root, raw, count, missing);
    // The flag overrides the computed number, which may look perfectly ordinary.
    return missing ? NoValue : value;
}

bool FormulaTree::Check()
{
    // The text is complete before Compile clears the nodes it came from. It must be the storage
    // form, because the scanner accepts just '.' as decimal separator and reads a comma as an
    // argument separator.
    if (m_root >= 0 && Compile(GetText(true)).ok)
        return true;
    Compile(QStringLiteral("0"));
    return false;
}

// The caller must initialise used. Entries already true are not counted again, so the result is
// the number of newly marked inputs. INPUT(1+1) counts as input 2 because its argument was folded,
// and 0*INPUT(3) marks nothing because it became 0.
int FormulaTree::CountUsedInputs(int count, bool* used) const
{
    int marked = 0;
    if (m_root < 0)
        return 0;
    // Only nodes reachable from the root belong to the formula; folding leaves others behind.
    std::vector<int> pending{m_root};
    while (!pending.empty()) {
        const FormulaNode& node = m_nodes[std::size_t(pending.back())];
        pending.pop_back();
        if (node.code == T::Input) {
            const FormulaNode& argument =
                m_nodes[std::size_t(m_nodes[std::size_t(node.right)].left)];
            // The input is counted as the evaluation reads it (rounded to the nearest).
            if (argument.code == T::Number && std::fabs(argument.value) < 2147483647.0) {
                const int input = RoundToInt(argument.value);
                if (input >= 0 && input < count && !used[input]) {
                    used[input] = true;
                    ++marked;
                }
            }
        }
        // Comma nodes are followed like any others, so inputs inside function arguments are found
        // too.
        for (int child : {node.left, node.right})
            if (child >= 0)
                pending.push_back(child);
    }
    return marked;
}

bool FormulaTree::SameSubtree(int a, const FormulaTree& other, int b) const
{
    // A missing child matches just another missing child. This also makes two empty trees equal.
    if (a < 0 || b < 0)
        return a < 0 && b < 0;
    const FormulaNode& x = m_nodes[std::size_t(a)];
    const FormulaNode& y = other.m_nodes[std::size_t(b)];
    // The number text is not compared, so "2.0" equals "2". Operand order does matter: a+b and b+a
    // differ.
    return x.code == y.code && x.value == y.value && SameSubtree(x.left, other, y.left) &&
           SameSubtree(x.right, other, y.right);
}

bool operator==(const FormulaTree& a, const FormulaTree& b)
{
    return a.SameSubtree(a.m_root, b, b.m_root);
}

QString FormulaTree::ErrorText(FormulaError error)
{
    switch (error) {
    case FormulaError::UnknownIdentifier:
        return LoadString(IdsUnknownIdentifier);
    case FormulaError::WrongLessOperator:
        return LoadString(IdsWrongSmallerThan);
    case FormulaError::WrongGreaterOperator:
        return LoadString(IdsWrongGreaterThan);
    case FormulaError::OperatorExpected:
        return LoadString(IdsOperatorExpected);
    case FormulaError::RightParenExpected:
        return LoadString(IdsClosingParenthesisExpected);
    case FormulaError::UnknownSymbol:
        return LoadString(IdsUnknownSymbol);
    case FormulaError::FunctionExpected:
        return LoadString(IdsFunctionExpected);
    case FormulaError::LeftParenExpected:
        return LoadString(IdsOpeningParenthesisExpected);
    case FormulaError::TooManyParameters:
        return LoadString(IdsTooManyParameters);
    case FormulaError::TooFewParameters:
        return LoadString(IdsTooFewParameters);
    case FormulaError::NoRoot:
        return LoadString(IdsInternalErrorRoot);
    default:
        return LoadString(IdsUnknownError);
    }
}
