// The clipboard text of recorded data: columns, units, gaps, regional numbers, cancel.
#include "RecordingFixture.h"

#include "recording/CopyText.h"

namespace {

// Copies stretches of a recording to clipboard text through BuildCopyText and compares the bytes,
// then checks RegionalNumberText on its own against a table. The progress object plays two parts:
// it keeps the percentages it is shown, and from ProcessEvents it can set the cancel flag of the
// document, so a cancel arrives while the copy is running. CommaFormat gives both groups of tests
// the same number format.
struct NoProgress : ICopyProgress
{
    void ShowProgress(int percent) override { shown.push_back(percent); }
    void ProcessEvents() override
    {
        // With cancelAt at -1 the pointer is not touched, so doc may stay null; a test that sets
        // cancelAt must set doc too.
        if (cancelAt >= 0 && int(shown.size()) >= cancelAt)
            doc->CopyState().SetCancel(true);
    }
    std::vector<int> shown;
    int cancelAt = -1;
    CLoggerDoc* doc = nullptr;
};

NumberFormat CommaFormat()
{
    NumberFormat f;
    f.decimalSeparator = QStringLiteral(",");
    f.thousandsSeparator = QStringLiteral(".");
    f.fractionDigits = 1;
    return f;
}

class CopyText : public RecordingFixture
{
protected:
    void SetUp() override
    {
        doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 200);
        doc->StopRecording();
        // The hour between the two recordings is the gap that a later test copies from.
        clock.Advance(3600);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 2, 1000);
        doc->StopRecording();
    }
    std::unique_ptr<CLoggerDoc> doc;
    NoProgress progress;
};

TEST_F(CopyText, OneSampleGivesTwoHeaderLinesAndOneRow)
{
    CopyColumns columns;
    columns.value[0] = columns.value[2] = true;
    columns.upper[2] = true;
    columns.comments = true;
    CommentRecord comment{};
    std::strcpy(comment.text, "check");
    comment.time = kDay + 120;
    doc->AddComment(comment);
    QByteArray text;
    ASSERT_TRUE(
        doc && BuildCopyText(*doc, kDay + 120, kDay + 120, columns, CommaFormat(), progress, text));
    // Sample 2 was taken at 00:02, hence 2,0 and -2,0. The literals are split after \xB0 because a
    // hex escape would take the C as another digit.
    EXPECT_EQ(text, QByteArray("Day\tMonth\tYear\tHour\tMinute\tSecond\tTemperature\tHumidity\t"
                               "Humidity, upper limit\tComment\n"
                               "\t\t\t\t\t\t\xB0"
                               "C\t\xB0"
                               "C\t\xB0"
                               "C\t\n"
                               "19\t7\t2010\t0\t2\t0\t2,0\t-2,0\t30,0\tcheck\n"));
    EXPECT_EQ(doc->CopyState().GetNextStart(), kDay + 180);
    EXPECT_TRUE(progress.shown.empty());
}

TEST_F(CopyText, OnlyLimitColumnsAndAPeriodInAGap)
{
    CopyColumns columns;
    columns.lower[0] = true;
    QByteArray text;
    // The period begins 60 s after the slot of the last sample and ends within the hour's gap: the
    // copy succeeds with its two header lines alone.
    ASSERT_TRUE(BuildCopyText(*doc, kDay + 200 * 60 + 60, kDay + 200 * 60 + 1200, columns,
                              CommaFormat(), progress, text));
    EXPECT_EQ(text, QByteArray("Day\tMonth\tYear\tHour\tMinute\tSecond\tTemperature, lower "
                               "limit\n\t\t\t\t\t\t\xB0"
                               "C\n"));
}

TEST_F(CopyText, LongCopiesShowProgressAndStopOnEscape)
{
    CopyColumns columns;
    columns.value[0] = true;
    QByteArray text;
    ASSERT_TRUE(BuildCopyText(*doc, kDay, kDay + 199 * 60, columns, CommaFormat(), progress, text));
    // Both ends of the period count, so minutes 0 to 199 give 200 rows.
    EXPECT_EQ(text.count('\n'), 2 + 200);
    EXPECT_EQ(progress.shown.size(), 11u);
    EXPECT_EQ(progress.shown.back(), 100);

    NoProgress cancelling;
    cancelling.doc = doc.get();
    cancelling.cancelAt = 2;
    EXPECT_FALSE(
        BuildCopyText(*doc, kDay, kDay + 199 * 60, columns, CommaFormat(), cancelling, text));
    // The text still held the earlier copy, so a cancelled copy must clear it.
    EXPECT_TRUE(text.isEmpty());
}

struct RegionalCase
{
    const char* in;
    int order;
    bool leadingZero;
    const char* out;
};

TEST(RegionalNumbers, FollowTheUserFormat)
{
    // Order 0 puts negatives in brackets, 1 a sign in front, 3 a sign behind. Text that is not
    // wholly a number comes back unchanged.
    const RegionalCase cases[] = {
        {"1234567.25", 1, true, "1.234.567,3"},
        {"-12.5", 1, true, "-12,5"},
        {"-12.5", 0, true, "(12,5)"},
        {"-12.5", 3, true, "12,5-"},
        {"0.25", 1, false, ",3"},
        {"n.a.", 1, true, "n.a."},
        {"12 %", 1, true, "12 %"},
        {"42", 1, true, "42,0"},
    };
    for (const RegionalCase& c : cases) {
        NumberFormat f = CommaFormat();
        f.negativeOrder = c.order;
        f.leadingZero = c.leadingZero;
        EXPECT_EQ(RegionalNumberText(QString::fromLatin1(c.in), f).toStdString(), c.out) << c.in;
    }
}

} // namespace
