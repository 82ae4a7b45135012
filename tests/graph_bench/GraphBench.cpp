// Graph benchmarks: one redraw of a 1000-pixel-wide plot, fully zoomed out, of four channels
// over a million samples each and over a year at 1 s; sylmo-cli plot of a month at 1 s.
#include "channels/ChanConf.h"
#include "graph/ui/LoggerView.h"
#include "recording/LoggerDoc.h"
#include "shell/Profile.h"
#include "shell/ResourceLibrary.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kChannels = 4;

class NoFrame : public IViewFrame
{
public:
    void ShowGraphStatus(int, const QString&) override {}
    void ShowGraphPopup(int) override {}
    void ActivateView(QWidget*) override {}
    void SetPreviewMode(bool) override {}
};

// A recording at 1 s of four channels, made by the document itself with a standing clock (the
// sample times come from the rows).
class Recording
{
public:
    explicit Recording(long samples) : m_clock(1262304000), m_scoped(m_clock)
    {
        m_resources.Load(testing_support::BinDir(), 0x0409);
        SetStandardTimeBias(0);
        SelectSettingsFile(m_dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
        m_config.ResetToDefaults();
        for (int ch = kChannels; ch < ChannelCount; ++ch)
            m_config.SetChannelOn(ch, false);
        m_config.SetRecordingInterval(1);
        m_doc = std::make_unique<CLoggerDoc>();
        m_doc->OpenRecording(m_dir.path(), m_config, nullptr, false, false);
        m_doc->StartRecording();
        for (long k = 0; k < samples; ++k) {
            // A slow wave with noise on top, so that every column's bar has a height.
            const double v = double((k / 3600) % 50) + double(k % 7);
            const double raw[8] = {v, 100 - v, v, v, v, v, v, v};
            m_doc->AppendPoint(raw, false);
        }
        m_doc->StopRecording();
        m_doc->SaveRecordData();
        m_doc->SaveRecordFiles();
        Settings().Flush();
    }
    ~Recording() { SelectSettingsFile(QString()); }
    CLoggerDoc& Doc() { return *m_doc; }
    QString Path() const { return m_dir.path(); }

private:
    // Texts and comment icons of the pictures.
    CResourceLibrary m_resources;
    QTemporaryDir m_dir;
    testing_support::ManualClock m_clock;
    testing_support::ScopedClock m_scoped;
    CChannelConfig m_config;
    std::unique_ptr<CLoggerDoc> m_doc;
};

// Redraws the whole view (plot about 1000 pixels wide) over the whole recording.
void RedrawFullyZoomedOut(benchmark::State& state)
{
    Recording recording(state.range(0));
    NoFrame frame;
    CLoggerView view(recording.Doc(), frame);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    const QSize size(1160, 600);
    view.resize(size);
    view.show();
    FramePlacement placement;
    view.InitialUpdate(0, size, placement);
    view.ZoomTimeToRange(recording.Doc().GetStartTime(), recording.Doc().GetEndTime());
    for (int ch = 0; ch < kChannels; ++ch)
        view.ToggleChannel(ch);
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        view.Render(painter, image.rect(), false);
    }
    state.counters["samples_per_channel"] = double(state.range(0));
    state.counters["plot_px"] = double(view.GetTimeAxis().GetWidth());
}
BENCHMARK(RedrawFullyZoomedOut)
    ->Arg(1'000'000)
    ->Arg(365L * 86400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// sylmo-cli plot of a month at 1 s into a 1000 x 600 picture, as a daily job would run it.
void CliPlotOfAMonth(benchmark::State& state)
{
    Recording recording(30L * 86400);
    const QString out = recording.Path() + QStringLiteral("/month.png");
    for (auto _ : state) {
        QProcess cli;
        cli.start(testing_support::BinDir() + QStringLiteral("/sylmo-cli"),
                  {QStringLiteral("plot"), recording.Path(), QStringLiteral("--out"), out});
        if (!cli.waitForFinished(300000) || cli.exitCode() != 0)
            state.SkipWithError("sylmo-cli plot failed");
    }
}
BENCHMARK(CliPlotOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
