// The About box: version, build time, resource library and instrument lines, and the
// vendor's company lines and picture only when the vendor names a company.
#include "shell/ui/AboutDlg.h"

#include "device/MeasuringDeviceProxy.h"
#include "shell/BuildTime.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;
using testing_support::RecordingHost;
using testing_support::TestInstallation;
using testing_support::WriteTestFile;

// Starts the program in a temporary installation, opens the About box and reads its fields by
// control id. The vendor's settings have to be on disk before the start, so the fixture takes the
// Oem.ini text and writes it first. A table of vendor cases then compares texts and picture with
// the vendor's or with the untouched dialog layout, and a last test measures the labels on the
// shown box. A missing field reads as a marker text, so it cannot pass for an empty one.
QString FieldText(QWidget& dialog, int id)
{
    QLabel* field = Control<QLabel>(&dialog, id);
    return field != nullptr ? field->text() : QStringLiteral("<no field %1>").arg(id);
}

// A program started for device type 3, station 2, whose serial port is COM4.
class AboutBox : public ::testing::Test
{
protected:
    // Empty text writes no Oem.ini at all. The serial port is set after InitInstance because the
    // proxy is reached through the started program.
    void Start(const QByteArray& oemIni)
    {
        if (!oemIni.isEmpty())
            WriteTestFile(installation.ProgramDir() + "/Oem.ini", oemIni);
        ASSERT_TRUE(app.InitInstance({"-device", "3", "-station", "2"}, host));
        app.Proxy()->SetSerialPort(4, false);
    }
    TestInstallation installation;
    RecordingHost host;
    // Declared last because it is built from the installation's path; it is also destroyed first,
    // while the host and the installation still exist.
    CLoggerApp app{installation.ProgramFile()};
};

TEST_F(AboutBox, ShowsVersionBuildTimeLibraryAndInstrument)
{
    Start({});
    CAboutDlg dialog(app);
    EXPECT_EQ(dialog.windowTitle(), "Tessaro v 1.01.0.0");
    // The build time differs from build to build and its form follows the system locale, so the
    // expected text is made with the same function.
    EXPECT_EQ(FieldText(dialog, 1001),
              " Build time: " + FormatBuildTime(BuildDateTime(), QLocale::system()));
    EXPECT_EQ(FieldText(dialog, 1007), "Resource DLL: SylmoRes_0409.so");
    EXPECT_EQ(FieldText(dialog, 1008), "Resource DLL v. 1.01.0.0");
    EXPECT_EQ(FieldText(dialog, 1009), "Hygro-Thermometer TH-2 No 2 on COM4");
    // An empty text here also proves that the field exists.
    EXPECT_EQ(FieldText(dialog, 1003), "");
    auto* ok = Control<QPushButton>(&dialog, 1);
    ASSERT_NE(ok, nullptr);
    dialog.show();
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// One vendor file and what the box should show for it. The name becomes part of the test's name,
// so it keeps to letters, digits and underscores.
struct VendorCase
{
    const char* name;
    const char* oemIni;
    bool vendorTexts; // company, address and phone come from Oem.ini
    QSize picture;    // 0 x 0: no picture
};

class AboutBoxVendor : public AboutBox, public ::testing::WithParamInterface<VendorCase>
{
};

TEST_P(AboutBoxVendor, UsesTheVendorTextsOnlyWithACompanyText)
{
    const VendorCase& c = GetParam();
    // The picture is written in all cases, so its mere presence in the program directory must not
    // be enough to get it shown.
    QImage logo(64, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(installation.ProgramDir() + "/logo.png"));
    Start(c.oemIni);
    CAboutDlg dialog(app);

    // A second dialog filled straight from the layout supplies the built-in texts, so the test
    // need not repeat them.
    QDialog builtIn;
    ASSERT_NE(LoadDialogLayout(5000, &builtIn), nullptr);
    if (c.vendorTexts) {
        EXPECT_EQ(FieldText(dialog, 1002), "Firm,Ltd\nLine two");
        EXPECT_EQ(FieldText(dialog, 1000), "Main Street 1\nTown");
        EXPECT_EQ(FieldText(dialog, 1005), "Phone 123");
    } else {
        for (int id : {1002, 1000, 1005}) {
            // Without this check two blank fields would also count as equal.
            EXPECT_FALSE(FieldText(builtIn, id).isEmpty());
            EXPECT_EQ(FieldText(dialog, id), FieldText(builtIn, id)) << id;
        }
    }
    // The size tells the sources apart: 64 x 48 is the vendor's picture, 96 x 96 the built-in one.
    const QPixmap picture = Control<QLabel>(&dialog, 1375)->pixmap();
    EXPECT_EQ(picture.size(), c.picture);
    if (c.picture == QSize(64, 48)) {
        EXPECT_EQ(picture.toImage().pixelColor(10, 10), QColor(Qt::darkGreen));
    }
}

// In the file, backslash c stands for a comma and backslash n for a line break inside a value,
// while a real line break ends the entry. Address, phone and picture without a company text are
// ignored. With a company text, a picture that cannot be loaded leaves the field empty and does
// not bring back the built-in one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutBoxVendor,
    ::testing::Values(
        VendorCase{"no_oem_ini", "", false, {96, 96}},
        VendorCase{"no_company_text",
                   "[AboutDialog]\nAddressText=Main Street 1\\nTown\nPhoneText=Phone 123\n"
                   "File=logo.png\n",
                   false,
                   {96, 96}},
        VendorCase{"company_text",
                   "[AboutDialog]\nCompanyText=Firm\\cLtd\\nLine two\n"
                   "AddressText=Main Street 1\\nTown\nPhoneText=Phone 123\nFile=logo.png\n",
                   true,
                   {64, 48}},
        VendorCase{"unloadable_picture_left_empty",
                   "[AboutDialog]\nCompanyText=Firm\\cLtd\\nLine two\n"
                   "AddressText=Main Street 1\\nTown\nPhoneText=Phone 123\nFile=missing.bmp\n",
                   true,
                   {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box as the user sees it: every text fits its field. The screenshot is kept for a look.
TEST_F(AboutBox, LooksFinished)
{
    Start({});
    CAboutDlg dialog(app);
    dialog.show();
    dialog.adjustSize();
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // The height of a wrapped label depends on its width, so it is asked for the present
        // width. The width check below is then dropped to 0, since such a label may be narrower
        // than its size hint.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << qPrintable(label->objectName());
        EXPECT_GE(label->width(), label->wordWrap() ? 0 : label->sizeHint().width())
            << qPrintable(label->objectName());
        // Label positions are relative to their parent, so they are mapped to the dialog before
        // the comparison.
        EXPECT_TRUE(
            dialog.rect().contains(QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size())))
            << qPrintable(label->objectName());
    }
    // Saving a picture does not create missing folders.
    QDir().mkpath(BinDir() + "/../screenshots");
    EXPECT_TRUE(dialog.grab().save(BinDir() + "/../screenshots/about-box.png"));
}

} // namespace
