// The import wizard and the import command's questions; see ImportSheet.h.
#include "recording/ui/ImportSheet.h"

#include "ResourceIds.h"
#include "recording/ui/ImportPages.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The command runs under the wait cursor; its questions want the ordinary pointer.
class CNormalCursor
{
public:
    // Qt stacks override cursors, so the arrow covers the wait cursor and the destructor brings
    // that back on every way out of the scope.
    CNormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~CNormalCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take off the caller's wait cursor too.
    CNormalCursor(const CNormalCursor&) = delete;
    CNormalCursor& operator=(const CNormalCursor&) = delete;
};

} // namespace

// Takes over the data before any page is built, since steps 1 and 3 are given the member and not
// the moved-from parameter. Step 3 keeps references to `config` and `symbols`, which must
// therefore outlive the sheet.
CImportSheet::CImportSheet(ImportSheetData data, const CChannelConfig& config,
                           const CChannelSymbols& symbols, QWidget* parent)
    : QWizard(parent), m_data(std::move(data))
{
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setPage(StepFile, new CImportPage1(m_data));
    setPage(StepExplanation, new CImportPage2);
    setPage(StepAssignment, new CImportPage3(m_data, config, symbols));
    setPage(StepFinish, new CImportPage4);
    setStartId(StepFile);
    // The sheet has no caption of its own: each step's title shows. A closing sheet goes to
    // no step at all and keeps the last title.
    const auto showTitle = [this](int step) {
        if (const QWizardPage* shown = page(step))
            setWindowTitle(shown->windowTitle());
    };
    connect(this, &QWizard::currentIdChanged, this, showTitle);
    // No step has started yet, so the signal has not set a title.
    showTitle(StepFile);
}

CImportUi::CImportUi(const CChannelConfig& config, const CChannelSymbols& symbols,
                     int smallestInterval, QWidget* parent)
    : m_config(config), m_symbols(symbols), m_smallestInterval(smallestInterval), m_parent(parent)
{
}

bool CImportUi::ConfirmOverlap()
{
    const CNormalCursor pointer;
    // Anything but Yes counts as a refusal, including closing the box with ESC.
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(),
                                 LoadString(IdsRecordingContainsData)) == QMessageBox::Yes;
}

bool CImportUi::RunWizard(const QString& path, ProgramTime start, ProgramTime end, int interval,
                          int channelCount, const std::vector<StoredChannel>& channels,
                          std::int32_t* assignment)
{
    ImportSheetData data;
    data.path = path;
    data.start = start;
    data.end = end;
    data.interval = interval;
    data.channelCount = channelCount;
    data.smallestInterval = m_smallestInterval;
    data.channels = channels;
    // The caller's array is both input and output and must hold ChannelCount elements; its values
    // are the assignment the wizard first shows.
    std::copy_n(assignment, ChannelCount, data.assignment);
    CImportSheet sheet(std::move(data), m_config, m_symbols, m_parent);
    const CNormalCursor pointer;
    // A cancelled wizard returns before the copy back, so the caller's assignment stays untouched
    // even if step 3 had already stored changes in the sheet's own data.
    if (sheet.exec() != QDialog::Accepted)
        return false;
    std::copy_n(sheet.Data().assignment, ChannelCount, assignment);
    return true;
}
