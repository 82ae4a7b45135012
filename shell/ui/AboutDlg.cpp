// The About box; see AboutDlg.h.
#include "shell/ui/AboutDlg.h"

#include "ResourceIds.h"
#include "shell/BuildTime.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/ui/BitmapAdvCtrl.h"
#include "shell/ui/DialogLayout.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <array>
#include <cstdint>

namespace {

// The program's own version: 1.01.0.0.
constexpr std::array<std::uint8_t, 4> kProgramVersion = {1, 1, 0, 0};

QString FormatVersion(const std::array<std::uint8_t, 4>& version)
{
    return QString::asprintf("%d.%02d.%d.%d", version[0], version[1], version[2], version[3]);
}

// An empty field takes no room, so the box has no gaps.
void SetText(QWidget* form, int id, const QString& text)
{
    // A layout without this control is accepted: the text is dropped and the other fields are
    // still filled.
    if (auto* field = Control<QLabel>(form, id)) {
        field->setText(text);
        field->setVisible(!text.isEmpty());
    }
}

// Shows the bitmap in the picture field; an empty bitmap leaves the field empty.
void ShowPicture(QLabel* field, const CAdvBitmap& bitmap)
{
    // Clearing matters when a load failed, because the label would otherwise keep whatever the
    // layout put there.
    if (!bitmap.IsLoaded()) {
        field->clear();
        return;
    }
    QPixmap pixmap(bitmap.GetSize());
    // A new pixmap has undefined contents, so it is made transparent before drawing; see-through
    // parts of the picture then show the dialog behind it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    bitmap.DrawAt(painter, {0, 0});
    // Painting has to end before the label takes its copy of the pixmap.
    painter.end();
    field->setPixmap(pixmap);
}

} // namespace

CAboutDlg::CAboutDlg(const CLoggerApp& app, QWidget* parent) : QDialog(parent)
{
    // Loading also copies the form's own title to this dialog, so the version title below has to
    // be set afterwards.
    QWidget* form = LoadDialogLayout(IddAbout, this);
    // Without a layout the dialog stays empty, and there are no fields to fill or button to
    // connect.
    if (form == nullptr)
        return;
    setWindowTitle(FormatString(IdsProgramVersion, FormatVersion(kProgramVersion)));
    SetText(form, IdcAboutBuildTime,
            FormatString(IdsBuildTime, FormatBuildTime(BuildDateTime(), QLocale::system())));
    SetText(form, IdcAboutResourceLibraryFile,
            FormatString(IdsResourceLibraryFile, app.Resources().FileName()));
    SetText(form, IdcAboutResourceLibraryVersion,
            FormatString(IdsResourceLibraryVersion, FormatVersion(app.Resources().Version())));
    SetText(form, IdcAboutDevice,
            FormatString(IdsDeviceOnPort, {app.DeviceName(), QString::number(app.Station()),
                                           QString::number(app.SerialPort())}));
    // Empty text hides the firmware line, whatever the layout put in it.
    SetText(form, IdcAboutFirmware, QString());

    CAdvBitmap picture;
    const VendorCustomisation& vendor = app.Vendor();
    // The company text alone decides between the two looks. When it is empty, the address, phone
    // and picture of the customisation are not used either, and the vendor fields keep the
    // layout's texts.
    if (vendor.companyText.isEmpty()) {
        picture.LoadFromResource(100);
    } else {
        SetText(form, IdcAboutVendorCompany, vendor.companyText);
        SetText(form, IdcAboutVendorAddress, vendor.addressText);
        SetText(form, IdcAboutVendorPhone, vendor.phoneText);
        // There is no fallback to picture 100: if the vendor's file cannot be loaded, the picture
        // field is left empty.
        picture.LoadFromFile(vendor.aboutPicture);
    }
    if (auto* field = Control<QLabel>(form, IdcProgramPicture))
        ShowPicture(field, picture);
    if (auto* ok = Control<QPushButton>(form, IdcOk))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAboutBox(QWidget* parent)
{
    if (const CLoggerApp* app = CLoggerApp::Instance()) {
        CAboutDlg dialog(*app, parent);
        // The call returns once the box is closed, so the dialog can live on the stack; its result
        // is not needed.
        dialog.exec();
    }
}
