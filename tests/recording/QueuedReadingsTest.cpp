// Readings the device proxy queued move into the recording document through one function,
// the same for the live loop, the start of a recording and the transfer of what waited.
#include "RecordingFixture.h"

#include "device/MeasuringDeviceProxy.h"
#include "recording/QueuedReadings.h"
#include "recording/QuietHost.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The recording's views and the progress display, as the transfer meets them.
class CTransferWatch : public CQuietHost
{
public:
    int redraws = 0; // sample rows that redrew the views
    int cancelAfterSteps = -1;
    int steps = 0;
    bool progressOpened = false;
    bool waitCursor = false;

    void UpdateAllViews(int hint) override
    {
        if (hint == CLoggerDoc::HintSampleAppended)
            ++redraws;
    }
    void BeginWaitCursor() override { waitCursor = true; }
    void OpenProgress(int, int) override { progressOpened = true; }
    void StepProgress() override { ++steps; }
    bool TestCancel() override { return steps == cancelAfterSteps; }
    bool Confirm(const QString& question) override
    {
        return question == QStringLiteral("Cancel transmission of recorded data?");
    }
};

class QueuedReadingsTest : public RecordingFixture
{
protected:
    // A recording that has started, and a proxy on the internal simulator of device type 0
    // (two inputs, like the fixture's channels) that has queued `queued` readings.
    void StartWithQueued(int queued)
    {
        QFile simulator(Path(QStringLiteral("Simulator.ini")));
        ASSERT_TRUE(simulator.open(QIODevice::WriteOnly));
        simulator.write("[Simulator]\nUseSimulator=2\n");
        simulator.close();
        proxy = std::make_unique<CMeasuringDeviceProxy>(0, Data());
        ASSERT_EQ(proxy->Open(watch), 1);
        doc = std::make_unique<CLoggerDoc>(&watch);
        ASSERT_TRUE(doc->OpenRecording(Data(), config, false, false));
        ASSERT_TRUE(doc->StartRecording());
        proxy->StartSampling(1);
        clock.Advance(queued - 1);
        proxy->SampleTick();
    }
    int Left() const
    {
        int left = 0;
        proxy->GetStandaloneInfo(&left, nullptr, nullptr, nullptr);
        return left;
    }
    int Rows() const { return doc->GetFile(0).sampleCount; }

    CTransferWatch watch;
    std::unique_ptr<CMeasuringDeviceProxy> proxy;
    std::unique_ptr<CLoggerDoc> doc;
};

TEST_F(QueuedReadingsTest, OneReadingIsTheOldestOrNone)
{
    StartWithQueued(2);
    EXPECT_TRUE(MoveOneQueuedReading(*proxy, *doc, false));
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(watch.redraws, 0);
    EXPECT_TRUE(MoveOneQueuedReading(*proxy, *doc, true));
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(watch.redraws, 1);
    EXPECT_FALSE(MoveOneQueuedReading(*proxy, *doc, true)) << "the queue is empty";
    EXPECT_EQ(Rows(), 2);
    proxy->Close();
}

struct TransferCase
{
    const char* name;
    int queued;
    int cancelAfter;
    int moved;
    bool progressDialog;
};

const TransferCase TransferCases[] = {
    {"FewReadingsUnderTheWaitCursor", 3, -1, 3, false},
    {"ManyReadingsWithProgress", 25, -1, 25, true},
    {"CancelAfterFiveLeavesNineteen", 25, 5, 6, true},
};

class TransferTest : public QueuedReadingsTest, public testing::WithParamInterface<TransferCase>
{
};

TEST_P(TransferTest, MovesQueuedReadingsIntoTheRecording)
{
    const TransferCase& c = GetParam();
    StartWithQueued(c.queued);
    watch.cancelAfterSteps = c.cancelAfter;
    EXPECT_TRUE(MoveQueuedReadings(*proxy, doc.get(), watch));
    EXPECT_EQ(Rows(), c.moved);
    EXPECT_EQ(watch.redraws, 1) << "only the last reading redraws";
    EXPECT_EQ(watch.progressOpened, c.progressDialog);
    EXPECT_EQ(watch.waitCursor, !c.progressDialog);
    EXPECT_EQ(Left(), c.queued - c.moved);
    EXPECT_FALSE(MoveQueuedReadings(*proxy, nullptr, watch));
    proxy->Close();
}

INSTANTIATE_TEST_SUITE_P(Recording, TransferTest, testing::ValuesIn(TransferCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
