// Formulas of Formula channels: an arithmetic and logical expression over the device's raw
// inputs, for example "INPUT(0)*2+INPUT(1)". The text is compiled into a tree of nodes
// (constant parts are folded while the tree is built), the tree is written back as the
// normalised text the configuration stores, and evaluated once per poll without allocating.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// Token codes; the order is the token table's and is the code stored in each node.
enum class FormulaToken : std::int8_t
{
    Number,
    Less,
    Equal,
    Greater,
    LessEqual,
    NotEqual,
    GreaterEqual,
    Or,
    Xor,
    Plus,
    Minus,
    Times,
    And,
    Divide,
    Mod,
    Power,
    Not,
    LeftParen,
    RightParen,
    Comma,
    Exp,
    Ln,
    Log,
    Sin,
    Cos,
    Tan,
    Sec,
    Sqr,
    Abs,
    Input,
    End, // end of the text; never stored in a tree
};

enum class FormulaError
{
    None = 0,
    UnknownIdentifier = 1,
    WrongLessOperator = 2,
    WrongGreaterOperator = 3,
    OperatorExpected = 4,
    RightParenExpected = 5,
    UnknownSymbol = 6,
    FunctionExpected = 7,
    LeftParenExpected = 8,
    TooManyParameters = 9,
    TooFewParameters = 10,
    NoRoot = 11,
    // Nested deeper than the evaluator's stack allows; shown as "Unknown error".
    TooDeep = 12,
};

struct FormulaNode
{
    std::string text; // numbers: as written (or as folded), '.' as decimal separator
    FormulaToken code;
    double value;
    int left;
    int right;
    int depth; // levels of nodes below and including this one
};

struct FormulaCompileResult
{
    bool ok;
    FormulaError error;
    int position; // index in the text (trailing blanks cut) of the offending token
};

class FormulaTree
{
public:
    // Replaces the tree by the parse of `text`; on an error the tree is empty.
    FormulaCompileResult Compile(const QString& text);
    // The tree as text; `storage` writes '.' as decimal separator, otherwise the user's.
    // An empty tree gives an empty text and NoRoot in *error.
    QString GetText(bool storage, FormulaError* error = nullptr) const;
    // The value for one poll's raw inputs (count of them); an empty tree gives 0. A formula
    // that reads an input without a value (NoValue) has no value: NoValue.
    double Evaluate(const double* raw, int count, FormulaError* error = nullptr) const;
    // Writes the tree as text and compiles it again; when that fails (or the tree is empty)
    // the formula becomes "0" and the result is false.
    bool Check();
    // Marks each input k < count that the formula reads as INPUT(k) with a constant k and
    // returns how many are marked; inputs addressed through computed arguments are missed.
    int CountUsedInputs(int count, bool* used) const;
    bool IsEmpty() const { return m_root < 0; }

    static QString ErrorText(FormulaError error);

    // Same structure, token codes and number values.
    friend bool operator==(const FormulaTree& a, const FormulaTree& b);

private:
    friend class FormulaParser;

    bool SameSubtree(int a, const FormulaTree& other, int b) const;
    bool IsNegation(int node) const;
    void Print(int node, bool storage, bool isRoot, QString& out) const;
    // Sets `missing` when the node reads an input without a value.
    double EvaluateNode(int node, const double* raw, int count, bool& missing) const;

    std::vector<FormulaNode> m_nodes;
    int m_root = -1;
};

// The result of one operator or function; a numeric fault (division by zero, overflow, a
// result that is not a number) gives 0.
double ApplyFormulaOperator(FormulaToken op, double a, double b);
