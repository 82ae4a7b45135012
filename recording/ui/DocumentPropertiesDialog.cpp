// The Document Properties dialog; see DocumentPropertiesDialog.h.
#include "recording/ui/DocumentPropertiesDialog.h"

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

CDocumentPropertiesDialog::CDocumentPropertiesDialog(QWidget* parent) : QDialog(parent)
{
    QWidget* form = LoadDialogLayout(5033, this);
    if (form == nullptr)
        return;
    m_lastFileGroup = Control<QGroupBox>(form, 1266);
    m_recordingGroup = Control<QGroupBox>(form, 1274);
    m_filesButton = Control<QPushButton>(form, 1263);
    if (m_filesButton != nullptr)
        connect(m_filesButton, &QPushButton::clicked, this,
                &CDocumentPropertiesDialog::ChooseFilesToRemove);
    if (auto* ok = Control<QPushButton>(form, 1))
        connect(ok, &QPushButton::clicked, this, &CDocumentPropertiesDialog::accept);
}

void CDocumentPropertiesDialog::SetDocument(CLoggerDoc& doc, bool deviceKeepsData)
{
    m_doc = &doc;
    m_deviceKeepsData = deviceKeepsData;
    const bool recording = doc.IsRecordingDoc();
    setWindowTitle(LoadString(recording ? 5961 : 5960));
    for (const int id : {1267, 1268})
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
    const int last = doc.GetFileCount() - 1;
    ProgramTime start = 0;
    int interval = 0, sampleCount = 0, channelCount = 0;
    QString name;
    // A failed look-up leaves the last file's texts empty.
    const bool known =
        last >= 0 && doc.GetFileInfo(last, start, interval, sampleCount, channelCount, name);
    const ProgramTime end = doc.GetEndTime();
    show(1264, known ? doc.GetFile(last).name : QString());
    show(1265, known ? FormatString(5948, FormatTime(start), FormatTime(end)) : QString());
    show(1262, known ? FormatString(5945, FormatDuration(interval)) : QString());
    show(1269, known ? FormatString(5944, QString::number(channelCount)) : QString());
    QString standalone, standaloneEnd;
    if (known && m_deviceKeepsData) {
        const std::int64_t seconds =
            std::int64_t(CMeasuringDeviceProxy::GetStandaloneCapacity(channelCount)) * interval;
        // The end is the wall-clock time of now plus the standalone time, taken as it reads.
        const ProgramTime now = FromCalendarRecord(ToControlFields(GetCurrentProgramTime()));
        standalone = FormatString(5942, FormatDuration(seconds));
        standaloneEnd = FormatString(5943, FormatTime(ProgramTime(now + seconds)));
    }
    show(1267, standalone);
    show(1268, standaloneEnd);
    show(1273, FormatString(5948, FormatTime(doc.GetStartTime()), FormatTime(end)));
    show(1270, FormatString(5946, FormatDuration(doc.GetMinInterval())));
    show(1271, FormatString(5947, QString::number(doc.GetFileCount())));
}

void CDocumentPropertiesDialog::ChooseFilesToRemove()
{
    std::vector<int> removed;
    if (!RunRecordedFilesDialog(*m_doc, removed, this))
        return;
    // From the highest index down, so that the lower indices stay valid.
    for (auto i = removed.rbegin(); i != removed.rend(); ++i)
        m_doc->RemoveFile(*i);
    ShowTexts();
}

void RunDocumentPropertiesDialog(CLoggerDoc& doc, bool deviceKeepsData, QWidget* parent)
{
    CDocumentPropertiesDialog dialog(parent);
    dialog.SetDocument(doc, deviceKeepsData);
    dialog.exec();
}
