// Exception classes, the error log, the fault translator and the command guard.
#include "shell/ExceptionTools.h"

#include "shell/Messages.h"

#include <gtest/gtest.h>

namespace {

// Faults made on purpose for the translator. The undefined-behaviour sanitizer would report
// them itself before the processor traps, so these two are left to the processor.
__attribute__((no_sanitize("null"))) void StoreThroughNull(volatile int* nowhere)
{
    *nowhere = 1;
}

__attribute__((no_sanitize("integer-divide-by-zero"))) int Divide(int dividend, int divisor)
{
    return dividend / divisor;
}

// Records what the problem dialog would show.
class RecordingDisplay : public IProblemDisplay
{
public:
    // The display registers itself for as long as it lives and puts back null at its end, so no
    // pointer to a dead display stays registered.
    RecordingDisplay() { SetProblemDisplay(this); }
    ~RecordingDisplay() override { SetProblemDisplay(nullptr); }
    void ShowProblem(const QString& message, const QString& log) override
    {
        // The counter adds up over all calls, while the two texts keep only the latest one; tests
        // with several problems have to compare the counter with the round.
        ++shown;
        lastMessage = message;
        lastLog = log;
    }
    int shown = 0;
    QString lastMessage;
    QString lastLog;
};

// The log and the registered display are shared by the whole program. The fixture empties the log
// before and after its tests, and since the display is a member, it is registered before SetUp
// runs and removed after TearDown, with its counter at 0 for a new test.
class ExceptionTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        InstallFaultTranslator();
    }
    void TearDown() override { ClearLog(); }
    RecordingDisplay display;
};

TEST_F(ExceptionTools, FlowMessageNamesFileAndLineAndCause)
{
    const CFlowException plain("MainFrm", 2000);
    EXPECT_EQ(plain.GetErrorMessage().toStdString(),
              "The normal path of execution was interrupted in file MainFrm, line 2000.");
    const CFlowException caused("ChanConf", 12, "bad count");
    EXPECT_EQ(caused.GetErrorMessage().toStdString(),
              "The normal path of execution was interrupted in file ChanConf, line 12.\r\n"
              "Cause: bad count");
    // The message is far longer than the limit of 20. The call then reports false and empties the
    // text instead of cutting the message, so the old content "stale" must be gone.
    QString out = "stale";
    EXPECT_FALSE(plain.GetErrorMessage(out, 20));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(ExceptionTools, LogRecordOfAnExceptionObject)
{
    const CFileException e(CFileException::diskFull, "/data/A.fwa", 28);
    EXPECT_FALSE(LogException(e, "Dec 16 2026 10:00:00", "RecordFile", 321));
    const std::string log = GetLog().toStdString();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the log begins with this text.
    EXPECT_EQ(log.rfind("-------------------------------------------\r\n"
                        "MFC Exception(CFileException) caught: \r\n"
                        " FILE: RecordFile\r\n LINE #321\r\n TIME: Dec 16 2026 10:00:00\r\n"
                        " Error Message = /data/A.fwa: The disk is full.",
                        0),
              0u);
    // The cause line closes the record, followed by two empty lines that set it apart from the
    // next one.
    EXPECT_NE(log.find(" Cause = DiskFull (The disk is full.)\r\n\r\n\r\n"), std::string::npos);
}

TEST_F(ExceptionTools, UnknownExceptionRecord)
{
    // The time is a plain text that goes into the record as given, which lets the whole record be
    // compared with "T" in its place.
    EXPECT_FALSE(LogUnknownException("T", "Logger", 7));
    EXPECT_EQ(GetLog().toStdString(), "-------------------------------------------\r\n"
                                      "Unidentified Exception caught: \r\n"
                                      " FILE: Logger\r\n LINE #7\r\n TIME: T\r\n\r\n\r\n");
}

TEST_F(ExceptionTools, CancelEndsSilently)
{
    // A cancel still makes the guard return false, as a failure does, but it leaves no record and
    // shows nothing. Callers cannot tell the two apart by the result.
    EXPECT_FALSE(GUARDED("MainFrm", 5859, [] { ThrowCancel(); }));
    EXPECT_TRUE(GetLog().isEmpty());
    EXPECT_EQ(display.shown, 0);
}

TEST_F(ExceptionTools, GuardLogsShowsTheMessageAndClearsTheLog)
{
    // The number passed to the guard is the id of the text shown to the user, here 5857. The guard
    // logs first, hands the log to the display and clears it afterwards, so the record is found in
    // `lastLog` while the log itself is already empty.
    EXPECT_FALSE(GUARDED("Logger", 5857, [] { ThrowFlow("Logger", 99, "step failed"); }));
    EXPECT_EQ(display.shown, 1);
    EXPECT_EQ(display.lastMessage.toStdString(), "Program cannot be started.");
    EXPECT_TRUE(display.lastLog.contains(" FILE: Logger\r\n"));
    EXPECT_TRUE(display.lastLog.contains("MFC Exception(CFlowException)"));
    EXPECT_TRUE(GetLog().isEmpty());
    EXPECT_TRUE(GUARDED("Logger", 5857, [] {}));
}

TEST_F(ExceptionTools, NullPointerInAGuardedCommandBecomesAnAccessViolation)
{
    for (int round = 0; round < 3; ++round) { // the translator must work again and again
        // The pointer points to a volatile int, so the compiler may not drop the store as useless,
        // and the fault really happens.
        volatile int* nowhere = nullptr;
        EXPECT_FALSE(GUARDED("MainFrm", 5859, [&] { StoreThroughNull(nowhere); }));
        EXPECT_EQ(display.shown, round + 1);
        EXPECT_TRUE(display.lastLog.contains("MFC Exception(CSEHException) caught: \r\n"));
        EXPECT_TRUE(display.lastLog.contains("\r\n EXCEPTION_ACCESS_VIOLATION\r\n"));
        // An empty text would let the next check pass without the explanation, since it would add
        // nothing to the text searched for.
        ASSERT_FALSE(LoadString(9603).isEmpty());
        EXPECT_TRUE(display.lastLog.contains(
            "SEH-Exception EXCEPTION_ACCESS_VIOLATION (0xc0000005) at address 00000000.\r\n   " +
            LoadString(9603)))
            << display.lastLog.toStdString();
    }
}

TEST_F(ExceptionTools, IntegerDivisionByZeroIsTranslated)
{
    // Reading the divisor from a volatile keeps the compiler from working out the division
    // beforehand; it has to run and trap.
    volatile int zero = 0;
    int result = 0;
    try {
        result = Divide(10, zero);
        FAIL() << "no fault";
    } catch (const CSEHException& e) {
        EXPECT_EQ(e.Code(), CSEHException::IntDivideByZero);
        EXPECT_STREQ(CSEHException::FaultName(e.Code()), "INT_DIVIDE_BY_ZERO");
    }
    // The assignment comes after the faulting call, so the exception skips it and the starting
    // value stays.
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(CSEHException::FaultName(0x12345678), "unknown");
}

TEST_F(ExceptionTools, LogGrowsBeyondItsFirstBufferAndKeepsEveryRecord)
{
    EXPECT_EQ(LogCapacity(), 20000u);
    // Even without its dash line, a record here takes at least 74 characters, so 300 of them make
    // over 22200 and must outgrow the first 20000. The total count and the first and last line
    // numbers then show that growing lost nothing.
    for (int i = 0; i < 300; ++i)
        LogUnknownException("T", "GraphWnd", i);
    const QString log = GetLog();
    EXPECT_GT(log.size(), 20000);
    EXPECT_GT(LogCapacity(), static_cast<std::size_t>(log.size()));
    EXPECT_EQ(log.count("Unidentified Exception caught"), 300);
    EXPECT_TRUE(log.contains(" LINE #0\r\n"));
    EXPECT_TRUE(log.contains(" LINE #299\r\n"));
    ClearLog();
    EXPECT_TRUE(GetLog().isEmpty());
    // Clearing also brings the capacity back to its starting size, not just the text.
    EXPECT_EQ(LogCapacity(), 20000u);
}

} // namespace
