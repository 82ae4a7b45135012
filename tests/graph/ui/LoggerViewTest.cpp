// The recording view on a real recording, off screen: channels by quantity in panels, the view
// following a growing recording (and staying where the user scrolled), comments and limits in
// a picture, and printing into a PDF file of one page.
#include "recording/RecordingFixture.h"

#include "graph/ui/AxisWnd.h"
#include "graph/ui/LoggerView.h"
#include "graph/ui/PaletteSystemColours.h"
#include "support/QuietViewFrame.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

class LoggerViewTest : public RecordingFixture
{
protected:
    LoggerViewTest()
    {
        // A third quantity for a second panel.
        config.SetQuantity(2, Quantity::Humidity);
        config.SetUnit(2, UnitId::Percent);
        SwitchOn(config, 5, 0, "Pressure");
        config.SetQuantity(5, Quantity::Pressure);
        config.SetUnit(5, UnitId::Hectopascal);
        config.SetRecordingInterval(1);
    }

    // A recording at 1 s of `count` samples rising from 0 (input 0) and falling (input 1).
    std::unique_ptr<CLoggerDoc> Record(int count)
    {
        auto doc = OpenRecording(false, true);
        EXPECT_NE(doc, nullptr);
        EXPECT_TRUE(doc->StartRecording());
        Append(*doc, count);
        return doc;
    }

    std::unique_ptr<CLoggerView> Show(CLoggerDoc& doc, int layout = 0, QSize size = {800, 600})
    {
        auto view = std::make_unique<CLoggerView>(doc, frame);
        view->resize(size);
        view->show();
        FramePlacement placement;
        view->InitialUpdate(layout, size, placement);
        return view;
    }

    testing_support::QuietViewFrame frame;
};

TEST_F(LoggerViewTest, ChannelsGoToPanelsByQuantity)
{
    auto doc = Record(20);
    auto view = Show(*doc);
    view->ToggleChannel(0);
    view->ToggleChannel(2);
    EXPECT_EQ(view->GetPanelCount(), 1);
    EXPECT_EQ(view->GetChannel(0, 0, 0), 0);
    EXPECT_EQ(view->GetChannel(0, 1, 0), 2);
    view->ToggleChannel(5);
    ASSERT_EQ(view->GetPanelCount(), 2);
    EXPECT_EQ(view->GetChannel(1, 0, 0), 5);
    // The new panel lies above the bottom one, which keeps the time scale.
    EXPECT_LT(view->GetPanelWindow(1)->y(), view->GetPanelWindow(0)->y());
    EXPECT_EQ(view->GetPanelWindow(0)->height() - view->GetPanelWindow(1)->height(), 42);
    view->ToggleChannel(5);
    EXPECT_EQ(view->GetPanelCount(), 1);
    EXPECT_EQ(view->GetPanelWindow(1), nullptr);
}

TEST_F(LoggerViewTest, AtTheEndANewDivisionScrollsTheViewScrolledBackItStays)
{
    auto doc = Record(5);
    auto view = Show(*doc);
    view->ToggleChannel(0);
    CTimeAxis& time = view->GetTimeAxis();
    ASSERT_TRUE(view->IsAtEnd());
    // Samples until the recording reaches past the visible divisions.
    const int before = time.GetScrollPos();
    const int step = time.GetStep();
    for (int k = 0; k < 4 * step * time.GetVisibleDivisions() && time.GetScrollPos() == before;
         ++k) {
        Append(*doc, 1, 5 + k);
        view->OnUpdate(CLoggerDoc::HintSampleAppended);
    }
    EXPECT_EQ(time.GetScrollPos(), before + 1);
    EXPECT_TRUE(view->IsAtEnd());
    const TimeSpan shown = time.GetVisibleRange();
    EXPECT_GE(doc->GetEndTime(), shown.last - step);

    // Scrolled back to the start, the view stays there while the recording grows.
    time.SetScrollPos(0);
    view->UpdateScrollBars(0, 2, false);
    ASSERT_FALSE(view->IsAtEnd());
    for (int k = 0; k < 3 * step; ++k) {
        Append(*doc, 1);
        view->OnUpdate(CLoggerDoc::HintSampleAppended);
    }
    EXPECT_EQ(time.GetScrollPos(), 0);
}

// Two panels with limit lines and a comment, restored from a stored layout, drawn as on screen
// and saved for people to see.
TEST_F(LoggerViewTest, APictureOfTwoPanelsWithLimitsAndAComment)
{
    auto doc = Record(40);
    CommentRecord comment{};
    std::snprintf(comment.text, sizeof comment.text, "Door opened");
    comment.time = doc->GetStartTime() + 20;
    comment.icon = 1;
    comment.position = 30;
    doc->AddComment(comment);
    ViewLayout stored;
    stored.panelCount = 2;
    stored.channelCount[0][LeftSide] = 1;
    stored.channel[0][LeftSide][0] = 0;
    stored.showUpperLimitLine[0][LeftSide][0] = 1;
    stored.showLowerLimitLine[0][LeftSide][0] = 1;
    stored.channelCount[0][RightSide] = 1;
    stored.channel[0][RightSide][0] = 2;
    stored.channelCount[1][LeftSide] = 1;
    stored.channel[1][LeftSide][0] = 5;
    stored.followEnd = 0;
    PutLayout(doc->Layouts(), 1, stored);
    doc->Layouts().SetCount(1);

    auto view = Show(*doc, 1);
    ASSERT_EQ(view->GetPanelCount(), 2);
    EXPECT_EQ(view->GetChannel(0, RightSide, 0), 2);
    view->ZoomTimeToRange(doc->GetStartTime(), doc->GetEndTime());
    for (int panel = 0; panel < 2; ++panel)
        for (const int command : {CLoggerView::ZoomLeftAuto, CLoggerView::ZoomRightAuto})
            view->ZoomValue(command, command == CLoggerView::ZoomLeftAuto ? LeftSide : RightSide,
                            panel);
    QImage picture(view->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        view->Render(painter, picture.rect(), false);
    }
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    EXPECT_TRUE(picture.save(testing_support::BinDir() + "/../screenshots/recording-view.png"));
    // The limit lines and the curve are drawn in their own colours.
    const auto count = [&](const QColor& colour) {
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                pixels += picture.pixelColor(x, y) == colour;
        return pixels;
    };
    EXPECT_GT(count(ToQColor(config.GetLineStyle(0, 0).colour)), 20);
    EXPECT_GT(count(ToQColor(config.GetLineStyle(0, 3).colour)), 100);
}

// Auto on a channel whose values in view are all equal puts them in the middle
// of the axis, not on the bottom edge of the plot inside the frame.
TEST_F(LoggerViewTest, AFlatCurveLiesInTheMiddleOfItsAxis)
{
    config.SetMeasuringRange(0, -20, 100, 0.1);
    auto doc = OpenRecording(false, true);
    ASSERT_TRUE(doc->StartRecording());
    for (int k = 0; k < 30; ++k)
        Append(*doc, 1, 15);
    auto view = Show(*doc);
    view->ToggleChannel(0);
    view->ZoomTimeToRange(doc->GetStartTime(), doc->GetEndTime());
    view->ZoomValue(CLoggerView::ZoomLeftAuto, LeftSide, 0);
    const CValAxis& axis = view->GetPanelWindow(0)->GetValueAxis(LeftSide);
    const ValueSpan shown = axis.GetVisibleRange();
    EXPECT_LT(shown.low, 15.0);
    EXPECT_GT(shown.high, 15.0);
    const int pixel = axis.ValueToPixel(15.0);
    EXPECT_GT(pixel, axis.GetHeight() / 4);
    EXPECT_LT(pixel, axis.GetHeight() * 3 / 4);
}

// Auto on a channel shown in another unit than it is stored in (hPa shown in Pa)
// spans its values in the shown unit: the extremes are converted once, not twice.
TEST_F(LoggerViewTest, AutoSpansTheValuesInTheShownUnit)
{
    config.SetQuantity(0, Quantity::Pressure);
    config.SetMeasuringRange(0, 900, 1100, 1);
    config.SetUnit(0, UnitId::Pascal);
    auto doc = OpenRecording(false, true);
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 30, 1000);
    auto view = Show(*doc);
    view->ToggleChannel(0);
    view->ZoomTimeToRange(doc->GetStartTime(), doc->GetEndTime());
    view->ZoomValue(CLoggerView::ZoomLeftAuto, LeftSide, 0);
    const ValueSpan shown = view->GetPanelWindow(0)->GetValueAxis(LeftSide).GetVisibleRange();
    EXPECT_LE(shown.low, 100000.0);
    EXPECT_GE(shown.high, 102900.0);
    EXPECT_LT(shown.high - shown.low, 20000.0);
}

// A view without channels says in its plot how to add one.
TEST_F(LoggerViewTest, AnEmptyViewSaysHowToAddAChannel)
{
    auto doc = Record(20);
    auto view = Show(*doc);
    ASSERT_EQ(view->GetChannelCount(0, LeftSide) + view->GetChannelCount(0, RightSide), 0);
    CGraphWnd& plot = view->GetPanelWindow(0)->Graph();
    const auto textPixels = [&] {
        const QImage image = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor text = ColourOf(ColourObject::GraphCommentText);
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels += image.pixelColor(x, y) == text;
        return pixels;
    };
    EXPECT_GT(textPixels(), 50);
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    EXPECT_TRUE(
        view->grab().save(testing_support::BinDir() + "/../screenshots/recording-view-empty.png"));
    view->ToggleChannel(0);
    EXPECT_EQ(textPixels(), 0);
}

// The window of a data file heads its axes with the channels' units, as the
// recording's window does.
TEST_F(LoggerViewTest, AFileWindowShowsTheUnitsOfItsChannels)
{
    fixtures::DataFile f;
    f.start = kDay - 3600;
    f.names = {"Temperature", "Pressure"};
    for (int k = 0; k < 10; ++k)
        f.rows.push_back({20.0f + k, 1000.0f + k});
    QByteArray bytes = fixtures::Version200(f);
    ChannelRecord pressure = fixtures::MakeRecord("Pressure");
    pressure.quantity = Quantity::Pressure;
    pressure.unit = UnitId::Hectopascal;
    std::strcpy(pressure.unitSymbol, "hPa");
    std::memcpy(bytes.data() + CRecordFile::ChannelRecordOffset + sizeof(ChannelRecord), &pressure,
                sizeof pressure);
    fixtures::WriteBytes(Path(QStringLiteral("file.fwa")), bytes);
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenFile(Path(QStringLiteral("file.fwa")), Data(), {}));
    auto view = Show(doc);
    view->ToggleChannel(0);
    view->ToggleChannel(1);
    EXPECT_EQ(view->GetAxisUnitText(0, LeftSide), QString::fromUtf8("[\u00B0C]"));
    EXPECT_EQ(view->GetAxisUnitText(0, RightSide), QStringLiteral("[hPa]"));
}

TEST_F(LoggerViewTest, PrintingIntoAPdfFileGivesOnePageWithEveryPanel)
{
    auto doc = Record(30);
    auto view = Show(*doc);
    for (const int ch : {0, 2, 5})
        view->ToggleChannel(ch);
    ASSERT_EQ(view->GetPanelCount(), 2);
    const QString pdf = dir.filePath("print.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        const QRect page(QPoint(0, 0),
                         printer.pageLayout().paintRectPixels(printer.resolution()).size());
        view->Render(painter, page, true);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
    // Rendered back into a picture, both panels have drawn their frames' axis lines.
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    if (renderer.isEmpty())
        GTEST_SKIP() << "pdftoppm renders the page (the Makefile installs poppler-utils)";
    QProcess render;
    render.start(renderer, {"-png", "-r", "40", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // Dark rows: the time axis lines of both panels and the grid.
    int darkRows = 0;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 100;
        darkRows += dark > page.width() / 3;
    }
    EXPECT_GE(darkRows, 2);
}

TEST_F(LoggerViewTest, KeysWheelAndCommentNavigation)
{
    auto doc = Record(600);
    CommentRecord comment{};
    std::snprintf(comment.text, sizeof comment.text, "Early");
    comment.time = doc->GetStartTime() + 30;
    comment.icon = 2;
    doc->AddComment(comment);
    auto view = Show(*doc);
    for (const int ch : {0, 2, 5})
        view->ToggleChannel(ch);
    ASSERT_EQ(view->GetPanelCount(), 2);

    // Tab walks the panels downward and wraps from the bottom one to the top one.
    view->SetActivePanel(1);
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(view->GetActivePanel(), 0);
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(view->GetActivePanel(), 1);
    QTest::keyClick(view.get(), Qt::Key_Backtab);
    EXPECT_EQ(view->GetActivePanel(), 0);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(doc->CopyState().IsCancelled());

    // Control and the wheel over the time scale zoom the time axis in; without Control the
    // wheel scrolls it a division toward the start.
    CAxisWnd& bottom = *view->GetPanelWindow(0);
    const QPoint timeScale(bottom.width() / 2, bottom.height() - 20);
    const int step = view->GetTimeAxis().GetStep();
    ASSERT_TRUE(bottom.HandleWheel(timeScale, -120, true));
    EXPECT_GT(view->GetTimeAxis().GetStep(), step);
    const int position = view->GetTimeAxis().GetScrollPos();
    ASSERT_TRUE(bottom.HandleWheel(timeScale, -120, false));
    EXPECT_EQ(view->GetTimeAxis().GetScrollPos(), position - 1);

    // Previous Comment centres the comment before the visible centre.
    ASSERT_TRUE(view->IsCommandEnabled(CLoggerView::PreviousComment));
    EXPECT_FALSE(view->IsCommandEnabled(CLoggerView::NextComment));
    view->OnCommand(CLoggerView::PreviousComment);
    const TimeSpan shown = view->GetTimeAxis().GetVisibleRange();
    EXPECT_LE(shown.first, comment.time);
    EXPECT_GE(shown.last, comment.time);
}

// The Comment command arms the bottom plot; a click there opens the Comment dialog, and its
// text becomes a comment of the recording at the clicked time.
TEST_F(LoggerViewTest, ACommentIsPlacedWhereThePlotIsClicked)
{
    auto doc = Record(60);
    auto view = Show(*doc);
    view->ToggleChannel(0);
    view->ZoomTimeToRange(doc->GetStartTime(), doc->GetEndTime());
    view->OnCommand(CLoggerView::Comment);
    CGraphWnd& plot = view->GetPanelWindow(0)->Graph();
    ASSERT_TRUE(plot.IsPlacingComment());
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* text = dialog->findChild<QLineEdit*>("c1154");
        ASSERT_NE(text, nullptr);
        text->setText("Fan started");
        QTest::keyClick(text, Qt::Key_Return);
    });
    const QPoint at(plot.width() / 2, plot.height() / 4);
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(plot.IsPlacingComment());
    ASSERT_EQ(doc->GetCommentCount(), 1);
    CommentRecord placed{};
    ASSERT_TRUE(doc->GetCommentAt(0, placed));
    EXPECT_STREQ(placed.text, "Fan started");
    EXPECT_EQ(placed.time, view->GetTimeAxis().PixelToTime(at.x()));
    EXPECT_EQ(placed.position, int(double(at.y()) / plot.height() * 100));
}

// The arrangement edited in the Format dialog rebuilds the panels: the upper panel's axis
// taken away removes that panel; flags and grids are taken over.
TEST_F(LoggerViewTest, AnEditedArrangementRebuildsThePanels)
{
    auto doc = Record(30);
    auto view = Show(*doc);
    for (const int ch : {0, 5, 2}) // °C left, hPa right, % a second panel
        view->ToggleChannel(ch);
    ASSERT_EQ(view->GetPanelCount(), 2);
    ViewLayout edited = view->Layout();
    edited.channelCount[1][LeftSide] = 0;
    edited.showUpperLimitLine[0][LeftSide][0] = 1;
    edited.logarithmic[0][RightSide] = 1;
    edited.grid[2] = 0;
    view->ApplyFormat(edited);
    EXPECT_EQ(view->GetPanelCount(), 1);
    EXPECT_EQ(view->GetPanelWindow(1), nullptr);
    EXPECT_EQ(view->GetChannel(0, LeftSide, 0), 0);
    EXPECT_EQ(view->GetChannel(0, RightSide, 0), 5);
    EXPECT_EQ(view->Layout().showUpperLimitLine[0][LeftSide][0], 1);
    EXPECT_TRUE(view->GetPanelWindow(0)->GetValueAxis(RightSide).IsLogarithmic());
    EXPECT_FALSE(view->IsGridOn(2));
    EXPECT_TRUE(view->IsGridOn(0));
}

// Format and Zoom & Range open their dialogs over the view; OK without changes keeps the view.
TEST_F(LoggerViewTest, FormatAndZoomAndRangeOpenTheirDialogs)
{
    auto doc = Record(30);
    auto view = Show(*doc);
    for (const int ch : {0, 5, 2})
        view->ToggleChannel(ch);
    for (const int command : {CLoggerView::Format, CLoggerView::ZoomAndRange}) {
        ASSERT_TRUE(view->IsCommandEnabled(command));
        QString title;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->accept();
            }
        });
        view->OnCommand(command);
        EXPECT_FALSE(title.isEmpty()) << command;
        EXPECT_EQ(view->GetPanelCount(), 2) << command;
        EXPECT_EQ(view->GetChannel(1, LeftSide, 0), 2) << command;
    }
}

} // namespace
