// The formula language: values, stored texts, errors with positions, and round trips of
// generated expressions through the written-back text.
#include "channels/Formula.h"
#include "channels/ChannelRecord.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <random>

namespace {

// All different and non-zero, so a result shows which input was read and differs from the 0
// returned for an input that does not exist.
const double Inputs[] = {10.0, 20.0, 30.0};
constexpr int InputCount = 3;

struct ValueCase
{
    const char* formula;
    // Where the mathematics has no result the language gives 0 instead of an error: LN(0),
    // SQR(-4), LOG(1, 5) and INPUT(0) MOD 0 are such rows, as are the overflowing 10^400 and
    // EXP(1000).
    double value;
    // The text shows what the compiler simplified: INPUT(0)*1 is stored as INPUT(0) and
    // 2*3+INPUT(0) as 6+INPUT(0). Negative constants are written in parentheses, as in
    // INPUT(0)*(-3), because the grammar refuses a sign directly after an operator and the stored
    // text must compile again.
    const char* stored; // nullptr: not checked
};

class FormulaValueTest : public testing::TestWithParam<ValueCase>
{
};

TEST_P(FormulaValueTest, ValueAndStoredText)
{
    const ValueCase& c = GetParam();
    FormulaTree tree;
    const FormulaCompileResult result = tree.Compile(QString::fromLatin1(c.formula));
    // Has to stop the test: a failed compile leaves an empty tree that evaluates to 0, and several
    // rows expect exactly 0.
    ASSERT_TRUE(result.ok) << c.formula << " error " << int(result.error) << " at "
                           << result.position;
    // Allows a few units in the last place, since a value such as LOG(10, 1000) comes from
    // floating-point functions and need not be exactly 3.
    EXPECT_DOUBLE_EQ(tree.Evaluate(Inputs, InputCount), c.value) << c.formula;
    if (c.stored) {
        EXPECT_EQ(tree.GetText(true), QString::fromLatin1(c.stored)) << c.formula;
    }
}

// Input numbers are rounded: 1.5 reads input 2 with 30, 0.5 reads input 1 with 20 and -0.4 reads
// input 0 with 10. MOD keeps the sign of the left side, so -7 MOD 2 is -1. Logical operators take
// any non-zero number as true, which makes 2 XOR 3 zero. A leading minus binds weaker than ^ but
// stronger than +: -2^2 is -4, and -INPUT(0)+5 is -10 + 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaValueTest,
    testing::Values(
        ValueCase{"input(0) * 2", 20, "INPUT(0)*2"}, ValueCase{"INPUT(1.5)", 30, nullptr},
        ValueCase{"INPUT(-0.4)", 10, nullptr}, ValueCase{"INPUT(3)", 0, nullptr},
        ValueCase{"INPUT(0.5)", 20, nullptr}, ValueCase{"10 MOD 3", 1, "1"},
        ValueCase{"-7 MOD 2", -1, nullptr}, ValueCase{"5 MOD 0.5", 0, nullptr},
        ValueCase{"INPUT(0) MOD 0", 0, nullptr}, ValueCase{"LOG(10, 1000)", 3, "LOG(10,1000)"},
        ValueCase{"LOG(1, 5)", 0, nullptr}, ValueCase{"LN(0)", 0, nullptr},
        ValueCase{"SQR(-4)", 0, nullptr}, ValueCase{"SQR(16)", 4, nullptr},
        ValueCase{"ABS(-2.7)", 2, nullptr}, ValueCase{"1 < 2", 1, "1"},
        ValueCase{"(1 < 2) + (3 = 3)", 2, nullptr}, ValueCase{"NOT 0", 1, "NOT 0"},
        ValueCase{"2 XOR 0", 1, nullptr}, ValueCase{"2 XOR 3", 0, nullptr},
        ValueCase{"0 OR INPUT(0)", 1, "0 OR INPUT(0)"}, ValueCase{"INPUT(0) AND 0", 0, "0"},
        ValueCase{"2*3+INPUT(0)", 16, "6+INPUT(0)"}, ValueCase{"INPUT(0)*1", 10, "INPUT(0)"},
        ValueCase{"0/0", 1, "1"}, ValueCase{"INPUT(0)/0", 0, nullptr},
        ValueCase{"INPUT(0)^0", 1, "1"}, ValueCase{"1^INPUT(0)", 1, "1"},
        ValueCase{"0*SQR(-1)", 0, "0"}, ValueCase{"INPUT(1)-0", 20, "INPUT(1)"},
        ValueCase{"0+INPUT(1)", 20, "INPUT(1)"}, ValueCase{"-INPUT(0)+5", -5, "(-INPUT(0))+5"},
        ValueCase{"-2^2", -4, "(-4)"}, ValueCase{"+3", 3, "3"},
        ValueCase{"INPUT(0)-(INPUT(1)-INPUT(2))", 20, "INPUT(0)-(INPUT(1)-INPUT(2))"},
        ValueCase{"INPUT(0)*(2-5)", -30, "INPUT(0)*(-3)"},
        ValueCase{"(INPUT(0)+1)^2", 121, "(INPUT(0)+1)^2"},
        ValueCase{"10^400*INPUT(0)", 0, nullptr}, ValueCase{"EXP(1000)", 0, nullptr},
        ValueCase{"1.5E1+.5", 15.5, "15.5"}, ValueCase{"1/3*INPUT(0)", 10.0 / 3, nullptr},
        ValueCase{"sec(0) + cos(0) + sin(0) + tan(0) + exp(0)", 3, nullptr},
        ValueCase{"INPUT(0) <> INPUT(1)", 1, "INPUT(0)<>INPUT(1)"},
        ValueCase{"INPUT(0)>=10", 1, nullptr}, ValueCase{"INPUT(0) <= 9", 0, nullptr}));

// Input 0 has no value this poll, input 1 has 4.
const double MissingFirst[] = {NoValue, 4.0};

// Evaluated with the two inputs of MissingFirst, so input 2 lies beyond the device, while input 0
// exists but has no value.
struct MissingCase
{
    const char* name;
    const char* formula;
    double value; // NoValue: the formula has no value
};

class FormulaMissingInputTest : public testing::TestWithParam<MissingCase>
{
};

TEST_P(FormulaMissingInputTest, Value)
{
    const MissingCase& c = GetParam();
    FormulaTree tree;
    ASSERT_TRUE(tree.Compile(QString::fromLatin1(c.formula)).ok) << c.formula;
    // An exact comparison, which works because NoValue equals itself; a NaN in that role would
    // fail every such row.
    EXPECT_EQ(tree.Evaluate(MissingFirst, 2), c.value) << c.formula;
}

// A missing operand wins over any shortcut: INPUT(0) OR 1 is not 1, and INPUT(0) = INPUT(0) is not
// true. The last rows mark the limits. An input beyond the device counts as 0, so INPUT(2)+1 is 1,
// and INPUT(0)*0 was folded to the constant 0 while compiling, so the missing input is never read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaMissingInputTest,
    testing::Values(MissingCase{"Times", "INPUT(0)*2", NoValue},
                    MissingCase{"SquaredOverflows", "INPUT(0)*INPUT(0)", NoValue},
                    MissingCase{"MinusFromConstant", "2-INPUT(0)", NoValue},
                    MissingCase{"Negation", "-INPUT(0)", NoValue},
                    MissingCase{"Sum", "INPUT(0)+INPUT(0)", NoValue},
                    MissingCase{"DividedBy", "INPUT(1)/INPUT(0)", NoValue},
                    MissingCase{"DividedInto", "INPUT(0)/INPUT(1)", NoValue},
                    MissingCase{"Modulo", "INPUT(0) MOD 3", NoValue},
                    MissingCase{"Power", "2^INPUT(0)", NoValue},
                    MissingCase{"Function", "SQR(INPUT(0))", NoValue},
                    MissingCase{"SecondArgument", "LOG(10, INPUT(0))", NoValue},
                    MissingCase{"FunctionOfAFunction", "ABS(SIN(INPUT(0)))+1", NoValue},
                    MissingCase{"Comparison", "INPUT(0) > 5", NoValue},
                    MissingCase{"EqualToItself", "INPUT(0) = INPUT(0)", NoValue},
                    MissingCase{"Logical", "INPUT(0) OR 1", NoValue},
                    MissingCase{"Not", "NOT INPUT(0)", NoValue},
                    MissingCase{"ComputedInputNumber", "INPUT(INPUT(0))", NoValue},
                    MissingCase{"OtherInputKeepsItsValue", "INPUT(1)*2", 8},
                    MissingCase{"InputBeyondTheDeviceIsZero", "INPUT(2)+1", 1},
                    MissingCase{"FoldedAwayInputIsNotRead", "INPUT(0)*0", 0}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(Formula, KeywordsAreCaseInsensitive)
{
    FormulaTree lower;
    FormulaTree upper;
    // The two texts differ in spacing as well as in case, and neither may leave a trace in the
    // tree.
    ASSERT_TRUE(lower.Compile(QStringLiteral("input(0) * 2")).ok);
    ASSERT_TRUE(upper.Compile(QStringLiteral("INPUT(0)*2")).ok);
    EXPECT_TRUE(lower == upper);
    // Compiling again replaces the previous content of the same tree. The check that follows shows
    // that the comparison can tell trees apart at all.
    ASSERT_TRUE(upper.Compile(QStringLiteral("INPUT(0)*3")).ok);
    EXPECT_FALSE(lower == upper);
}

TEST(Formula, FoldedConstantsKeepTheirExactValue)
{
    FormulaTree tree;
    ASSERT_TRUE(tree.Compile(QStringLiteral("1/3*INPUT(0)")).ok);
    FormulaTree again;
    // The folded factor 1/3 has no finite decimal form, so the stored text must carry enough
    // digits to give back the very same double. The comparison below is therefore exact.
    ASSERT_TRUE(again.Compile(tree.GetText(true)).ok);
    EXPECT_EQ(again.Evaluate(Inputs, InputCount), tree.Evaluate(Inputs, InputCount));
}

TEST(Formula, DisplayTextUsesTheUsersDecimalSeparator)
{
    FormulaTree tree;
    ASSERT_TRUE(tree.Compile(QStringLiteral("INPUT(0)*1.5")).ok);
    // A default-constructed QLocale is a copy of the current default. It is put back at the end
    // because setDefault acts on the whole process and would change number formats in later tests.
    QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(tree.GetText(false), QStringLiteral("INPUT(0)*1,5"));
    // The stored form keeps the point in every locale. A decimal comma would also collide with the
    // comma that separates the parameters of LOG.
    EXPECT_EQ(tree.GetText(true), QStringLiteral("INPUT(0)*1.5"));
    QLocale::setDefault(saved);
}

struct ErrorCase
{
    const char* formula;
    FormulaError error;
    // Zero-based index of the character at which the compiler gave up; it can equal the length of
    // the text when something is missing at the end.
    int position;
};

class FormulaErrorTest : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(FormulaErrorTest, CodeAndPosition)
{
    const ErrorCase& c = GetParam();
    FormulaTree tree;
    const FormulaCompileResult result = tree.Compile(QString::fromLatin1(c.formula));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error) << c.formula;
    EXPECT_EQ(result.position, c.position) << c.formula;
    // A failed compile leaves no half-built tree behind: it is empty and evaluates to 0, so
    // callers must look at result.ok to tell this from a genuine zero.
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.Evaluate(Inputs, InputCount), 0.0);
}

// The position is that of the offending token: in LOG(1,2,3) it is 7, the second comma, and in
// LOG(2) it is 5, the closing parenthesis that comes too early. "(1+2" fails at 4, just past its
// end. Comparisons and powers do not chain, so 1<2<3 and 2^3^2 both stop at the second operator.
INSTANTIATE_TEST_SUITE_P(Cases, FormulaErrorTest,
                         testing::Values(ErrorCase{"INPUTS(0)", FormulaError::UnknownIdentifier, 0},
                                         ErrorCase{"1 =< 2", FormulaError::UnknownSymbol, 3},
                                         ErrorCase{"1 <=> 2", FormulaError::WrongLessOperator, 2},
                                         ErrorCase{"1 >< 2", FormulaError::UnknownSymbol, 3},
                                         ErrorCase{"1 >> 2", FormulaError::WrongGreaterOperator, 2},
                                         ErrorCase{"1<2<3", FormulaError::OperatorExpected, 3},
                                         ErrorCase{"2^3^2", FormulaError::OperatorExpected, 3},
                                         ErrorCase{"(1+2", FormulaError::RightParenExpected, 4},
                                         ErrorCase{"2*-3", FormulaError::UnknownSymbol, 2},
                                         ErrorCase{"1+-2", FormulaError::UnknownSymbol, 2},
                                         ErrorCase{"SIN 1", FormulaError::LeftParenExpected, 4},
                                         ErrorCase{"LOG(1,2,3)", FormulaError::TooManyParameters,
                                                   7},
                                         ErrorCase{"LOG(2)", FormulaError::TooFewParameters, 5},
                                         ErrorCase{"SIN(1 2)", FormulaError::RightParenExpected, 6},
                                         ErrorCase{"1 # 2", FormulaError::UnknownIdentifier, 2},
                                         ErrorCase{"", FormulaError::UnknownSymbol, 0},
                                         ErrorCase{"   ", FormulaError::UnknownSymbol, 0},
                                         ErrorCase{"  )", FormulaError::UnknownSymbol, 2},
                                         ErrorCase{"1 2", FormulaError::OperatorExpected, 2},
                                         ErrorCase{"2EXP(1)", FormulaError::OperatorExpected, 1}));

TEST(Formula, ErrorTextsAndEmptyTree)
{
    EXPECT_EQ(FormulaTree::ErrorText(FormulaError::RightParenExpected),
              QStringLiteral(") expected"));
    // TooDeep has no text of its own and falls back to the general one.
    EXPECT_EQ(FormulaTree::ErrorText(FormulaError::TooDeep), QStringLiteral("Unknown error"));
    FormulaTree empty;
    FormulaError error = FormulaError::None;
    // The error argument is optional, and an empty tree reports NoRoot through it from both
    // GetText and Evaluate.
    EXPECT_TRUE(empty.GetText(true, &error).isEmpty());
    EXPECT_EQ(error, FormulaError::NoRoot);
    EXPECT_EQ(empty.Evaluate(Inputs, InputCount, &error), 0.0);
    EXPECT_EQ(error, FormulaError::NoRoot);
    // Check does more than answer: it returns false for the empty tree and puts a constant 0 in
    // its place, which is why the same GetText call gave an empty text above and gives "0"
    // afterwards.
    EXPECT_FALSE(empty.Check());
    EXPECT_EQ(empty.GetText(true), QStringLiteral("0"));
}

TEST(Formula, CountsInputsWithConstantArguments)
{
    FormulaTree tree;
    // Input 2 occurs twice but counts once. In INPUT(INPUT(1)) the inner input is known and
    // counted, while the outer number depends on a measured value and is left out. INPUT(7) lies
    // beyond the three inputs asked about. That leaves 0, 1 and 2.
    ASSERT_TRUE(
        tree.Compile(QStringLiteral("INPUT(2)+INPUT(0)*INPUT(2)+INPUT(INPUT(1))+INPUT(7)")).ok);
    // Needs one entry for each of the inputs passed as the first argument, and starts cleared.
    bool used[3] = {};
    EXPECT_EQ(tree.CountUsedInputs(3, used), 3);
    EXPECT_TRUE(used[0]);
    EXPECT_TRUE(used[1]);
    EXPECT_TRUE(used[2]);
    // 1.5 rounds to 2 and 1+1 is folded to 2, so both mean input 2. SQR(1) would also be a fixed
    // number, but function calls do not count as constants here; otherwise input 1 would raise the
    // count to 2.
    ASSERT_TRUE(tree.Compile(QStringLiteral("INPUT(1.5)+INPUT(1+1)+INPUT(SQR(1))")).ok);
    bool rounded[3] = {};
    EXPECT_EQ(tree.CountUsedInputs(3, rounded), 1);
    EXPECT_TRUE(rounded[2]);
}

TEST(Formula, HostileNestingIsAnErrorNotACrash)
{
    FormulaTree tree;
    // The parentheses are never closed, but the depth limit has to strike first. Without it, a
    // parser that descends once per parenthesis would exhaust the stack long before reaching the
    // missing end.
    const QString deep = QString(100000, QLatin1Char('(')) + QLatin1Char('1');
    FormulaCompileResult result = tree.Compile(deep);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, FormulaError::TooDeep);

    // No parentheses here: each further + puts the previous sum one level deeper on its left side.
    // The limit must hold for the depth of the tree too, since walking it recursively would
    // overflow the stack just the same.
    QString chain = QStringLiteral("INPUT(0)");
    for (int i = 0; i < 50000; ++i)
        chain += QStringLiteral("+INPUT(0)");
    result = tree.Compile(chain);
    EXPECT_EQ(result.error, FormulaError::TooDeep);

    // Builds 5000 times "NOT " followed by 1. The replacement does not search the inserted text
    // again, so the N in NOT is not expanded a second time.
    result = tree.Compile(
        QString(5000, QLatin1Char('N')).replace(QLatin1String("N"), QLatin1String("NOT ")) +
        QLatin1Char('1'));
    EXPECT_EQ(result.error, FormulaError::TooDeep);

    // Moderate nesting has to stay usable, so the limit may not drop to 150 parentheses or below.
    // The tree object is the one that failed three times before and must work again.
    ASSERT_TRUE(tree.Compile(QString(150, QLatin1Char('(')) + QLatin1Char('2') +
                             QString(150, QLatin1Char(')')))
                    .ok);
    EXPECT_EQ(tree.Evaluate(Inputs, InputCount), 2.0);
}

// Random expressions over the whole language: the written-back text must compile to the
// same tree with the same value, and writing it again must give the same text.
class ExpressionGenerator
{
public:
    // The generator depends on the seed alone, so a failing expression comes back when the same
    // build runs again.
    explicit ExpressionGenerator(unsigned seed) : m_random(seed) {}

    std::string Make(int depth)
    {
        // At depth 0 only the first three choices remain, and none of them recurses. All the
        // others pass on depth - 1, which ends the recursion. A new leaf must therefore be placed
        // among the first choices and the 3 raised.
        const int choice = Pick(depth <= 0 ? 3 : 12);
        switch (choice) {
        case 0:
            return Number();
        case 1:
            // Yields 0 to 3, one more than the inputs available, so reading a missing input is
            // covered as well.
            return "INPUT(" + std::to_string(Pick(4)) + ")";
        case 2:
            // The number may be a fraction such as 0.5 or far out of range such as 1E3, which
            // exercises rounding and bounds of the input number, here with the lower-case keyword.
            return "input(" + Number() + ")";
        case 3:
            return "(" + Make(depth - 1) + ")" + Binary() + "(" + Make(depth - 1) + ")";
        case 4:
            // The left side is deliberately bare, unlike the right one, so operator precedence and
            // the grouping of the written-back text come into play.
            return Make(depth - 1) + " + " + Term(depth - 1);
        case 5:
            return Term(depth - 1) + " * " + Term(depth - 1);
        case 6:
            return "-" + Term(depth - 1);
        case 7:
            return "NOT (" + Make(depth - 1) + ")";
        case 8:
            return Function() + "(" + Make(depth - 1) + ")";
        case 9:
            return "LOG(" + Make(depth - 1) + ", " + Make(depth - 1) + ")";
        case 10:
            return "(" + Make(depth - 1) + ")^(" + Make(depth - 1) + ")";
        default:
            return Make(depth - 1) + Relational() + Make(depth - 1);
        }
    }

private:
    // The distribution includes both ends, hence n - 1. n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::string Number()
    {
        static const char* const numbers[] = {"0",   "1", "2",    "0.5", "3.25",
                                              "1E3", "7", ".125", "10"};
        // The 9 is the length of the table; an added number is never drawn unless this is raised
        // too. The same holds for the operator and function tables below.
        return numbers[Pick(9)];
    }
    // The parentheses make any expression usable as one operand, even one that begins with a
    // minus, which may not follow an operator directly.
    std::string Term(int depth) { return "(" + Make(depth) + ")"; }
    std::string Binary()
    {
        static const char* const ops[] = {"+",     "-",    "*",     "/", " MOD ",
                                          " AND ", " OR ", " XOR ", "^"};
        return ops[Pick(9)];
    }
    std::string Relational()
    {
        static const char* const ops[] = {"<", "=", ">", "<=", "<>", ">="};
        return "+(" + std::string(ops[Pick(6)]) + ")*0+";
    }
    std::string Function()
    {
        static const char* const names[] = {"EXP", "LN", "SIN", "COS", "TAN", "SEC", "SQR", "ABS"};
        return names[Pick(8)];
    }

    // Every draw advances this state, so an additional Pick anywhere changes all the expressions
    // generated after it.
    std::mt19937 m_random;
};

// A NaN never equals itself, so two trees that both give NaN would otherwise count as different.
bool SameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

TEST(FormulaProperty, WrittenBackTextCompilesToTheSameTree)
{
    ExpressionGenerator generator(20261216);
    int compiled = 0;
    for (int i = 0; i < 3000; ++i) {
        // The depth runs through 1 to 5 again and again, which mixes short expressions with deeply
        // nested ones.
        const std::string text = generator.Make(1 + i % 5);
        FormulaTree tree;
        // Generated texts that do not compile are skipped, since there is no tree to write back.
        // The count checked at the end makes sure that more than 2000 of the 3000 got past this
        // point, so the test cannot succeed by skipping everything.
        if (!tree.Compile(QString::fromStdString(text)).ok)
            continue;
        ++compiled;
        const QString stored = tree.GetText(true);
        FormulaTree again;
        const FormulaCompileResult result = again.Compile(stored);
        ASSERT_TRUE(result.ok) << text << "\n -> " << stored.toStdString() << "\n error "
                               << int(result.error) << " at " << result.position;
        // Equal trees are a stronger demand than equal values, because different formulas can
        // agree for these three inputs.
        EXPECT_TRUE(tree == again) << text << "\n -> " << stored.toStdString();
        EXPECT_TRUE(
            SameValue(tree.Evaluate(Inputs, InputCount), again.Evaluate(Inputs, InputCount)))
            << text;
        // Writing must have settled after one pass; otherwise a stored formula would change each
        // time it is loaded and saved.
        EXPECT_EQ(again.GetText(true), stored);
    }
    EXPECT_GT(compiled, 2000);
}

TEST(FormulaProperty, RandomBytesNeverCrashTheCompiler)
{
    std::mt19937 random(4);
    // Mostly characters from keywords, numbers and operators, so that many texts get past the
    // first token, plus a tab and some bytes outside ASCII.
    const char alphabet[] = "0123456789.,+-*/^()<>= EINPUTXORANDMODLOGSQRnotabs\t\x80\xA7\xFF";
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(std::uniform_int_distribution<int>(0, 40)(random), ' ');
        // Odd rounds draw from the alphabet, without its terminating zero, hence the - 1. Even
        // rounds take any byte value, zero included.
        for (char& c : bytes)
            c = i % 2 ? alphabet[random() % (sizeof alphabet - 1)] : char(random());
        FormulaTree tree;
        // Latin-1 turns each byte into exactly one character, so the reported position can be
        // compared with the number of bytes below.
        const FormulaCompileResult result = tree.Compile(QString::fromLatin1(bytes));
        if (result.ok) {
            // The value does not matter here; evaluating only has to return for any tree the
            // compiler accepted.
            tree.Evaluate(Inputs, InputCount);
            EXPECT_TRUE(tree.Check()) << bytes;
        } else {
            EXPECT_GE(result.position, 0);
            // Equality is allowed, because an error at the end of the text is placed just after
            // the last character.
            EXPECT_LE(result.position, int(bytes.size()));
        }
    }
}

} // namespace
