// The web page in a real browser during a recording against the emulator: the tiles show the
// emulator's values and follow them, the graph drawn by the logger loads, and a screenshot
// of the page goes to the build's screenshots folder for people to look at.
#include "Browser.h"
#include "RemoteProcesses.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace remote_testing;

namespace {

// The text of a tile's value, by channel.
QString TileValue(Browser& browser, int channel)
{
    return browser
        .Evaluate(QStringLiteral("(document.querySelector('.tile[data-channel=\"%1\"] .value') || "
                                 "{}).textContent || ''")
                      .arg(channel))
        .toString();
}

TEST(PageInBrowser, ShowsAndFollowsTheEmulatorsValuesAndTheGraph)
{
    Recorder recorder;
    const int port = FreePort();
    ASSERT_TRUE(recorder.Start({QStringLiteral("--http"), QString::number(port)}));
    ASSERT_TRUE(recorder.WaitForError(QStringLiteral("the web page is at")));
    // The graph wants a few samples.
    ASSERT_TRUE(
        testing_support::WaitFor([&] { return recorder.SampleTimes().size() >= 3; }, kWait));
    Browser browser;
    ASSERT_TRUE(browser.IsReady());
    ASSERT_TRUE(browser.Navigate(QStringLiteral("http://127.0.0.1:%1/").arg(port)));

    ASSERT_TRUE(browser.WaitUntil(QStringLiteral("document.querySelectorAll('.tile').length == 16"),
                                  kWait));
    const QString temperature = TileValue(browser, 0);
    EXPECT_TRUE(temperature.endsWith(QStringLiteral(" °C"))) << temperature.toStdString();
    EXPECT_NEAR(temperature.section(u' ', 0, 0).toDouble(), 23.5, 1.0);
    EXPECT_TRUE(TileValue(browser, 1).endsWith(QStringLiteral(" %")));
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.querySelector('.tile .name').textContent"))
                  .toString(),
              QStringLiteral("Temperature"));

    // The tiles follow the recording: the time of the last reading moves on.
    const QString first =
        browser.Evaluate(QStringLiteral("document.getElementById('time').dateTime")).toString();
    ASSERT_FALSE(first.isEmpty());
    QElapsedTimer changed;
    changed.start();
    ASSERT_TRUE(browser.WaitUntil(
        QStringLiteral("document.getElementById('time').dateTime != '%1'").arg(first), kWait));
    // Within two update intervals of the data bar (2 s for this sensor), plus a second for
    // the polling of this test on a loaded machine.
    RecordProperty("TileChangeMs", int(changed.elapsed()));
    EXPECT_LE(changed.elapsed(), 2 * 2000 + 1000);

    // The graph, drawn by the logger, loads; so do the symbols.
    ASSERT_TRUE(
        browser.WaitUntil(QStringLiteral("document.getElementById('plot').complete && "
                                         "document.getElementById('plot').naturalWidth > 0"),
                          kWait));
    EXPECT_TRUE(browser.WaitUntil(QStringLiteral("[...document.querySelectorAll('.symbol')].every("
                                                 "i => i.complete && i.naturalWidth > 0)"),
                                  kWait));
    EXPECT_TRUE(
        browser.Evaluate(QStringLiteral("document.getElementById('plotproblem').hidden")).toBool());
    EXPECT_TRUE(browser.Evaluate(QStringLiteral("document.getElementById('state').textContent"))
                    .toString()
                    .startsWith(QStringLiteral("Recording")));

    QDir().mkpath(QStringLiteral(SYLMO_SCREENSHOT_DIR));
    EXPECT_TRUE(browser.Screenshot(QStringLiteral(SYLMO_SCREENSHOT_DIR "/remote-page.png")));
}

} // namespace
