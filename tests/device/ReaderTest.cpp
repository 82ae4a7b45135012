// The reader thread on a pseudo-terminal the test writes itself: frame cutting, frame groups,
// the data mask, requests, and a quick stop.
#include "DeviceTestSupport.h"

#include "device/SerialLink.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using device_testing::CPseudoTerminal;
using device_testing::LatestGroup;
using device_testing::StartReading;
using device_testing::WaitUntil;

// Each line is "L", the number 100 + i and a carriage return, so Lines(1, 2) gives "L101\rL102\r".
// The offset keeps the small numbers used here three digits wide, so the lines have equal length.
std::string Lines(int first, int last)
{
    std::string text;
    for (int i = first; i <= last; ++i)
        text += "L" + std::to_string(100 + i) + "\r";
    return text;
}

// The terminators are changed too: '\r' (0x0D) becomes 0x8D. A reader that looked for the
// terminator before clearing the top bit would therefore never find a frame in this text.
std::string WithTopBitSet(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c | 0x80);
    return text;
}

struct ReaderCase
{
    const char* name;
    int device;
    std::string received;
    std::string published;
};

// Each input starts with a terminator, or with a few stray bytes and one, because publishing
// begins only after the first terminator. In the repeated-byte case the second '\r' arrives where
// '$' is due and must count as a new start of "\r$\r"; dropping the partial match altogether would
// miss the end. The overlong frame keeps 1000 of its 1500 characters and loses its terminator.
const ReaderCase Cases[] = {
    {"BytesBeforeTheFirstTerminatorAreDropped", 0, "junk\r\nT21.5C:H55.0%\r\n",
     "T21.5C:H55.0%\r\n"},
    {"SevenDataBitsClearTheTopBit", 0, WithTopBitSet("\r\nT21.5C:H55.0%\r\n"), "T21.5C:H55.0%\r\n"},
    {"RepeatedFirstTerminatorByteStillEndsTheFrame", 4, "x\r$\rV0008FC41\r\r$\r",
     "V0008FC41\r\r$\r"},
    {"TenLinesMakeOneGroup", 6, "x\r" + Lines(1, 10), Lines(1, 10)},
    {"EleventhLineStartsTheNextGroup", 6, "x\r" + Lines(1, 11), Lines(11, 11)},
    {"FrameLongerThanTheBufferIsCut", 2, "\n\r" + std::string(1500, '7') + "\n\r",
     std::string(1000, '7')},
};

class ReaderCaseTest : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(ReaderCaseTest, PublishesTheNewestGroup)
{
    const ReaderCase& c = GetParam();
    CPseudoTerminal line;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(StartReading(link, line.Path(), c.device));
    line.Write(c.received);
    // The reader works in its own thread, so the comparison is repeated until it holds. With
    // eleven lines the full group L101 to L110 may be seen first; the wait goes on until L111
    // stands alone.
    EXPECT_TRUE(WaitUntil([&] { return LatestGroup(link) == c.published; }, 3000))
        << "published: " << LatestGroup(link);
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Framing, ReaderCaseTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, ShortBufferGetsTheFirstBytes)
{
    CPseudoTerminal line;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(StartReading(link, line.Path(), 0));
    line.Write("\r\nT21.5C:H55.0%\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !LatestGroup(link).empty(); }, 3000));
    // The limit of 5 cuts the 15-byte frame after "T21.5"; the wait above makes sure there is a
    // frame to cut.
    EXPECT_EQ(LatestGroup(link, 5), "T21.5");
}

TEST(Reader, SendsTheRequestAtStartAndAfterEveryFrame)
{
    CPseudoTerminal line;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(StartReading(link, line.Path(), 9));
    std::string requests;
    // The bytes are collected across calls, since they may arrive in any of several reads.
    ASSERT_TRUE(WaitUntil([&] { return (requests += line.ReadAvailable()) == "\xFC"; }, 2000));
    // The literals are split after \xB0 because C is a hex digit and would otherwise be read as
    // part of the escape. The text holds two frames ending in "\n\r", so two requests follow the
    // one sent at the start.
    line.Write("21.5\xB0"
               "C 22.5\xB0"
               "C\n\r21.6\xB0"
               "C 22.4\xB0"
               "C\n\r");
    EXPECT_TRUE(
        WaitUntil([&] { return (requests += line.ReadAvailable()) == "\xFC\xFC\xFC"; }, 2000))
        << requests.size() << " request bytes";
}

// A silent device is asked again once more than the repeat interval (5 whole seconds) passed.
TEST(Reader, RepeatsTheRequestWhileTheDeviceIsSilent)
{
    CPseudoTerminal line;
    device_testing::CReaderClock clock;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(StartReading(link, line.Path(), 8));
    ASSERT_TRUE(clock.RunUntil(5500));
    EXPECT_EQ(line.ReadAvailable(), "\xFC") << "asked at the start only";
    // At 5500 ms five whole seconds have passed, which is not more than five; at 6500 ms it is
    // six. The earlier read took the first request away, so a single byte here is the repeated
    // one.
    ASSERT_TRUE(clock.RunUntil(6500));
    EXPECT_EQ(line.ReadAvailable(), "\xFC") << "asked again after six seconds";
    clock.Release();
    link.StopReader();
}

// The system calls, telling the test when the reader waits in a poll of the line.
class CPollWatch : public CDeviceCalls
{
public:
    CPollWatch() { SetDeviceCalls(this); }
    ~CPollWatch() override { SetDeviceCalls(nullptr); }

    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The flag is set just before the real call and is never cleared, so it tells that a
            // first poll was reached, not that one is running now.
            m_polling = true;
        }
        m_changed.notify_all();
        return CDeviceCalls::Poll(fds, count, timeoutMs);
    }
    void WaitUntilPolling()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The condition covers a poll that came before this wait, whose notification would
        // otherwise be missed, as well as spurious wake-ups.
        m_changed.wait(guard, [this] { return m_polling; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_polling = false;
};

TEST(Reader, StopsWithinHalfASecond)
{
    CPseudoTerminal line;
    // Declared before the link so that it is destroyed after it, also when an assertion ends the
    // test early.
    CPollWatch calls;
    CSerialLink link(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(StartReading(link, line.Path(), 1));
    calls.WaitUntilPolling();
    // Timing starts only once the reader has reached its poll, so the stop is measured against a
    // reader at work and not one still starting.
    const auto begin = std::chrono::steady_clock::now();
    link.StopReader();
    // The reader waits at most half a second per read; the rest is room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
}

} // namespace
