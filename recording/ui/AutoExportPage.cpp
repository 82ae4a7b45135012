// The Automatic Export page; see AutoExportPage.h.
#include "recording/ui/AutoExportPage.h"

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

constexpr unsigned kChooseExportTitle = 5875;
constexpr unsigned kAllFilesFilter = 5876;
constexpr unsigned kFolderUnusable = 9742;
constexpr unsigned kTextFilter = 9743;
constexpr unsigned kTextExtension = 9744;

struct ChoiceControl
{
    ExportChoice choice;
    int control;
};
constexpr ChoiceControl kChoices[] = {
    {ExportChoice::Off, 1015},
    {ExportChoice::Seconds5, 1012},
    {ExportChoice::Seconds10, 1013},
    {ExportChoice::Seconds30, 1014},
};

} // namespace

CAutoExportDialogPage::CAutoExportDialogPage(QWidget* parent) : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(5001, this);
    m_path = Control<QLineEdit>(form, 1011);
    m_interval = new QButtonGroup(this);
    for (const ChoiceControl& c : kChoices)
        m_interval->addButton(Control<QRadioButton>(form, c.control), int(c.choice));
    connect(Control<QPushButton>(form, 1010), &QPushButton::clicked, this,
            &CAutoExportDialogPage::Browse);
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
    if (settings.interval <= 0 || IsExportFolderWritable(settings.path))
        return true;
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         FormatString(kFolderUnusable, settings.path));
    m_path->setFocus();
    m_path->selectAll();
    return false;
}

AutoExportSettings CAutoExportDialogPage::GetSettings() const
{
    const QString path = NormaliseExportPath(m_path->text());
    if (path.isEmpty())
        return {path, ExportIntervalOf(ExportChoice::Off)};
    return {path, ExportIntervalOf(ExportChoice(m_interval->checkedId()))};
}

void CAutoExportDialogPage::Browse()
{
    const QString current = m_path->text().trimmed();
    QFileDialog dialog(this, LoadString(kChooseExportTitle), QFileInfo(current).path(),
                       LoadString(kTextFilter) + QStringLiteral(";;") +
                           LoadString(kAllFilesFilter));
    // Open kind, but the file need not exist yet: the export creates it.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(LoadString(kTextExtension));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_path->setText(dialog.selectedFiles().constFirst());
}
