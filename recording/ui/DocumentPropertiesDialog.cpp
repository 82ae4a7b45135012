// The Document Properties dialog; see DocumentPropertiesDialog.h.
#include "recording/ui/DocumentPropertiesDialog.h"

#include "ResourceIds.h"
#include "device/MeasuringDeviceProxy.h"
#include "recording/LoggerDoc.h"
#include "recording/ui/RecordedFilesDialog.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"
#include "shell/ui/DialogLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

// Shows facts about a document in the labels of a dialog layout and lets the user remove files
// from a recording. The constructor only finds and connects the controls; SetDocument must follow
// before the dialog is used, since ShowTexts and the files button go through m_doc. SetDocument
// hides what does not apply to the kind of document and has ShowTexts fill the labels. Removing
// files changes the document itself, after which ShowTexts runs again.
CDocumentPropertiesDialog::CDocumentPropertiesDialog(QWidget* parent) : QDialog(parent)
{
    QWidget* form = LoadDialogLayout(IddDocumentProperties, this);
    // The group and button pointers then stay null, which is why SetDocument tests each one before
    // using it.
    if (form == nullptr)
        return;
    m_lastFileGroup = Control<QGroupBox>(form, IdcDocumentPropertiesLastFileGroup);
    m_recordingGroup = Control<QGroupBox>(form, IdcDocumentPropertiesRecordingGroup);
    m_filesButton = Control<QPushButton>(form, IdcDocumentPropertiesFilesButton);
    if (m_filesButton != nullptr)
        connect(m_filesButton, &QPushButton::clicked, this,
                &CDocumentPropertiesDialog::ChooseFilesToRemove);
    if (auto* ok = Control<QPushButton>(form, IdcOk))
        connect(ok, &QPushButton::clicked, this, &CDocumentPropertiesDialog::accept);
}

void CDocumentPropertiesDialog::SetDocument(CLoggerDoc& doc, bool deviceKeepsData)
{
    // Only the address is kept, so the document must outlive the dialog's use of it.
    m_doc = &doc;
    m_deviceKeepsData = deviceKeepsData;
    const bool recording = doc.IsRecordingDoc();
    setWindowTitle(LoadString(recording ? IdsRecordingProperties : IdsRecordingFileProperties));
    for (const int id : {IdcDocumentPropertiesStandaloneTime, IdcDocumentPropertiesStandaloneUntil})
        if (auto* label = Control<QLabel>(this, id))
            label->setVisible(recording && deviceKeepsData);
    if (m_recordingGroup != nullptr)
        m_recordingGroup->setVisible(recording);
    if (m_filesButton != nullptr)
        m_filesButton->setVisible(recording);
    if (m_lastFileGroup != nullptr && !recording)
        m_lastFileGroup->setTitle(QString());
    ShowTexts();
    // A file document shows only the upper group: the dialog ends where the hidden ones began.
    adjustSize();
}

void CDocumentPropertiesDialog::ShowTexts()
{
    const auto show = [this](int id, const QString& text) {
        if (auto* label = Control<QLabel>(this, id))
            label->setText(text);
    };
    const CLoggerDoc& doc = *m_doc;
    // A document without files gives -1; the test of `last` below then skips the look-up, and
    // `known` is false.
    const int last = doc.GetFileCount() - 1;
    ProgramTime start = 0;
    int interval = 0, sampleCount = 0, channelCount = 0;
    QString name;
    // A failed look-up leaves the last file's texts empty.
    const bool known =
        last >= 0 && doc.GetFileInfo(last, start, interval, sampleCount, channelCount, name);
    // The document's end serves twice: as the end of the last file and as the end of the whole
    // recording.
    const ProgramTime end = doc.GetEndTime();
    show(IdcDocumentPropertiesLastFileName, known ? doc.GetFile(last).name : QString());
    show(IdcDocumentPropertiesLastFileRecordedTime,
         known ? FormatString(IdsRecordedTime, FormatTime(start), FormatTime(end)) : QString());
    show(IdcDocumentPropertiesLastFileInterval,
         known ? FormatString(IdsInterval, FormatDuration(interval)) : QString());
    show(IdcDocumentPropertiesLastFileChannels,
         known ? FormatString(IdsRecordedChannels, QString::number(channelCount)) : QString());
    QString standalone, standaloneEnd;
    if (known && m_deviceKeepsData) {
        // Widened before the multiplication, because the product can exceed an int: a capacity of
        // 30000 at an interval of 86400 seconds gives 2,592,000,000, above 2,147,483,647.
        const std::int64_t seconds =
            std::int64_t(CMeasuringDeviceProxy::GetStandaloneCapacity(channelCount)) * interval;
        // The end is the wall-clock time of now plus the standalone time, taken as it reads.
        const ProgramTime now = FromCalendarRecord(ToControlFields(GetCurrentProgramTime()));
        standalone = FormatString(IdsStandaloneTime, FormatDuration(seconds));
        standaloneEnd = FormatString(IdsStandaloneUntil, FormatTime(ProgramTime(now + seconds)));
    }
    // Both texts are still empty if the last file is unknown or the device keeps no data, which
    // clears the labels.
    show(IdcDocumentPropertiesStandaloneTime, standalone);
    show(IdcDocumentPropertiesStandaloneUntil, standaloneEnd);
    show(IdcDocumentPropertiesRecordingTime,
         FormatString(IdsRecordedTime, FormatTime(doc.GetStartTime()), FormatTime(end)));
    show(IdcDocumentPropertiesRecordingMinimumInterval,
         FormatString(IdsMinimumInterval, FormatDuration(doc.GetMinInterval())));
    show(IdcDocumentPropertiesRecordingFileCount,
         FormatString(IdsFiles, QString::number(doc.GetFileCount())));
}

void CDocumentPropertiesDialog::ChooseFilesToRemove()
{
    // The loop below reads this list backwards and so relies on ascending indices. With 1 and 3
    // chosen, file 3 goes first; removing 1 first would move file 3 to index 2.
    std::vector<int> removed;
    if (!RunRecordedFilesDialog(*m_doc, removed, this))
        return;
    // From the highest index down, so that the lower indices stay valid.
    for (auto i = removed.rbegin(); i != removed.rend(); ++i)
        m_doc->RemoveFile(*i);
    // The last file, the time range and the file count may all have changed.
    ShowTexts();
}

void RunDocumentPropertiesDialog(CLoggerDoc& doc, bool deviceKeepsData, QWidget* parent)
{
    CDocumentPropertiesDialog dialog(parent);
    dialog.SetDocument(doc, deviceKeepsData);
    dialog.exec();
}
