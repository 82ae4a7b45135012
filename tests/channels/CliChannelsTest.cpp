// sylmo-cli channels and formula, run as subprocesses.
#include "support/TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Holds standard output only; what the tool writes to standard error is not kept.
struct CliResult
{
    int exitCode;
    QStringList lines;
};

// The arguments go to the process as a list without a shell, so formulas with spaces, parentheses
// or * need no quoting.
CliResult RunCli(const QStringList& args)
{
    QProcess process;
    process.start(testing_support::BinDir() + QStringLiteral("/sylmo-cli"), args);
    // A timeout is recorded as a failure but does not stop the function, so the caller still
    // receives a result, possibly with fewer lines than it expects.
    EXPECT_TRUE(process.waitForFinished(30000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The output ends with a newline, which would add an empty last entry; skipping empty parts
    // makes lines.size() the number of printed lines.
    return {process.exitCode(), out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

TEST(CliChannels, HygroThermometerPoll)
{
    // At 100 % humidity the air is saturated, so the dew point must equal the air temperature of
    // 20. The pressure goes in as 101325 and comes out as 1013 hPa, rounded from 1013.25.
    const CliResult result =
        RunCli({QStringLiteral("channels"), QStringLiteral("--device"), QStringLiteral("0"),
                QStringLiteral("--raw"), QStringLiteral("20,100"), QStringLiteral("--pressure"),
                QStringLiteral("101325")});
    ASSERT_EQ(result.exitCode, 0);
    // One line for each active channel of device 0. This is an ASSERT because indexing a shorter
    // list below would be invalid.
    ASSERT_EQ(result.lines.size(), 19);
    EXPECT_EQ(result.lines[0], QString::fromUtf8("0\tTemperature\t20\t20.0 °C"));
    EXPECT_EQ(result.lines[2], QStringLiteral("2\tAmbient Pressure\t1013\t1013 hPa"));
    const QStringList dew = result.lines[3].split(QLatin1Char('\t'));
    ASSERT_EQ(dew.size(), 4);
    EXPECT_EQ(dew[1], QStringLiteral("Dew/Frost Point"));
    // The dew point is computed and compared with a tolerance, while its display text is rounded
    // to one decimal and can be compared exactly.
    EXPECT_NEAR(dew[2].toDouble(), 20, 0.01);
    EXPECT_EQ(dew[3], QString::fromUtf8("20.0 °C"));
}

TEST(CliChannels, MissingInputsAndBadArguments)
{
    // Only two of the six inputs are given and the second is explicitly missing. All six channels
    // are still printed, and a missing value reads NoValue in the value column and n.a. in the
    // display column.
    CliResult result =
        RunCli({QStringLiteral("channels"), QStringLiteral("--device"), QStringLiteral("6"),
                QStringLiteral("--raw"), QStringLiteral("1.5,NoValue")});
    ASSERT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.lines.size(), 6);
    EXPECT_EQ(result.lines[0], QStringLiteral("0\tVoltage\t1.5\t1.50000 V"));
    EXPECT_EQ(result.lines[1], QStringLiteral("1\tCurrent\tNoValue\tn.a."));
    // Device 2 has a single input, so a second raw value is refused. Exit code 2 stands for bad
    // arguments, in contrast to 1 for a formula that does not compile.
    EXPECT_EQ(RunCli({QStringLiteral("channels"), QStringLiteral("--device"), QStringLiteral("2"),
                      QStringLiteral("--raw"), QStringLiteral("1,2")})
                  .exitCode,
              2);
    EXPECT_EQ(RunCli({QStringLiteral("channels"), QStringLiteral("--device"), QStringLiteral("15"),
                      QStringLiteral("--raw"), QStringLiteral("1")})
                  .exitCode,
              2);
}

TEST(CliFormula, StoredTextValueAndErrors)
{
    const struct
    {
        QStringList args;
        int exitCode;
        // Tab-separated: "ok", the stored text and the value, or "error", the error code and the
        // zero-based position. For 2*3+input(0) with input 4, the constant part is folded to 6 and
        // the value is 6 + 4 = 10.
        QString line;
    } cases[] = {
        {{QStringLiteral("2*3+input(0)"), QStringLiteral("--inputs"), QStringLiteral("4")},
         0,
         QStringLiteral("ok\t6+INPUT(0)\t10")},
        {{QStringLiteral("LOG(10, 1000)")}, 0, QStringLiteral("ok\tLOG(10,1000)\t3")},
        {{QStringLiteral("INPUT(1)/3"), QStringLiteral("--inputs"), QStringLiteral("0,1")},
         0,
         QStringLiteral("ok\tINPUT(1)/3\t0.3333333333")},
        {{QStringLiteral("INPUT(0)*2"), QStringLiteral("--inputs"), QStringLiteral("NoValue")},
         0,
         QStringLiteral("ok\tINPUT(0)*2\tNoValue")},
        {{QStringLiteral("SQR(INPUT(1))-INPUT(0)"), QStringLiteral("--inputs"),
          QStringLiteral("4, novalue")},
         0,
         QStringLiteral("ok\tSQR(INPUT(1))-INPUT(0)\tNoValue")},
        {{QStringLiteral("INPUT(0)*2"), QStringLiteral("--inputs"), QStringLiteral("3,NoValue")},
         0,
         QStringLiteral("ok\tINPUT(0)*2\t6")},
        {{QStringLiteral("1<2<3")}, 1, QStringLiteral("error\t4\t3")},
        {{QStringLiteral("LOG(2)")}, 1, QStringLiteral("error\t10\t5")},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(QStringList{QStringLiteral("formula")} + c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // Checked before lines[0] is read, and also ensures that an error prints no second line.
        ASSERT_EQ(result.lines.size(), 1);
        EXPECT_EQ(result.lines[0], c.line);
    }
}

// Typed inputs that are no finite number are refused, never computed with.
TEST(CliInputs, TextsThatAreNoFiniteNumberAreRefused)
{
    // Number parsers commonly accept "nan" and "inf" as valid, so a successful conversion is not
    // enough; the result must be finite as well. 1e999 is well formed but exceeds the range of a
    // double.
    for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e999", "abc", ""}) {
        const QString value = QString::fromLatin1(text);
        // Device 0 takes two inputs and the second one is valid, so the first value is the only
        // reason left for the refusal.
        EXPECT_EQ(RunCli({QStringLiteral("channels"), QStringLiteral("--device"),
                          QStringLiteral("0"), QStringLiteral("--raw"), value + ",50"})
                      .exitCode,
                  2)
            << text;
        EXPECT_EQ(RunCli({QStringLiteral("formula"), QStringLiteral("INPUT(0)"),
                          QStringLiteral("--inputs"), value})
                      .exitCode,
                  2)
            << text;
    }
    // The counterpart to the loop: a tool that refused every input would pass all the checks above
    // but not this one.
    EXPECT_EQ(RunCli({QStringLiteral("formula"), QStringLiteral("INPUT(0)"),
                      QStringLiteral("--inputs"), QStringLiteral("12.5")})
                  .lines,
              QStringList{QStringLiteral("ok\tINPUT(0)\t12.5")});
}

} // namespace
