// The Automatic Export page; see AutoExportPage.h.
#include "recording/ui/AutoExportPage.h"

#include "ResourceIds.h"
#include "recording/AutoExport.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Edits where and how often values are exported, holding the settings only in the path field and a
// group of radio buttons. Each button's id in the group is its ExportChoice value, so SetSettings
// turns seconds into a choice and checks that button, and GetSettings casts the checked id back.
// Validate and the caller both read through GetSettings, so the folder is tested for the
// normalised path, not the raw text.
struct ChoiceControl
{
    ExportChoice choice;
    int control;
};
// Needs a row for each choice ExportChoiceFor can return: SetSettings uses the button found by
// that id without a null check.
constexpr ChoiceControl kChoices[] = {
    {ExportChoice::Off, IdcAutomaticExportOff},
    {ExportChoice::Seconds5, IdcAutomaticExport5Seconds},
    {ExportChoice::Seconds10, IdcAutomaticExport10Seconds},
    {ExportChoice::Seconds30, IdcAutomaticExport30Seconds},
};

} // namespace

CAutoExportDialogPage::CAutoExportDialogPage(QWidget* parent) : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(IddAutomaticExport, this);
    m_path = Control<QLineEdit>(form, IdcAutomaticExportPath);
    m_interval = new QButtonGroup(this);
    for (const ChoiceControl& c : kChoices)
        m_interval->addButton(Control<QRadioButton>(form, c.control), int(c.choice));
    connect(Control<QPushButton>(form, IdcAutomaticExportBrowse), &QPushButton::clicked, this,
            &CAutoExportDialogPage::Browse);
    // Leaves one button checked from the start, as GetSettings casts checkedId, which is -1 while
    // none is.
    SetSettings(QString(), 0);
}

void CAutoExportDialogPage::SetSettings(const QString& path, int interval)
{
    m_path->setText(path);
    m_interval->button(int(ExportChoiceFor(interval)))->setChecked(true);
}

bool CAutoExportDialogPage::Validate()
{
    const AutoExportSettings settings = GetSettings();
    // An export that is off passes without a look at its folder, so a bad path does not block the
    // page.
    if (settings.interval <= 0 || IsExportFolderWritable(settings.path))
        return true;
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         FormatString(IdsAutomaticExportFolderUnusable, settings.path));
    m_path->setFocus();
    m_path->selectAll();
    return false;
}

AutoExportSettings CAutoExportDialogPage::GetSettings() const
{
    const QString path = NormaliseExportPath(m_path->text());
    // An empty path overrides the buttons: with 10 seconds checked and a blank field, the result
    // is off.
    if (path.isEmpty())
        return {path, ExportIntervalOf(ExportChoice::Off)};
    return {path, ExportIntervalOf(ExportChoice(m_interval->checkedId()))};
}

void CAutoExportDialogPage::Browse()
{
    const QString current = m_path->text().trimmed();
    QFileDialog dialog(this, LoadString(IdsChooseAutomaticExportFile), QFileInfo(current).path(),
                       LoadString(IdsTextFileFilter) + QStringLiteral(";;") +
                           LoadString(IdsAllFilesFilter));
    // Open kind, but the file need not exist yet: the export creates it.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(LoadString(IdsTextFileExtension));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_path->setText(dialog.selectedFiles().constFirst());
}
