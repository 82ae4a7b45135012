// The import wizard (dialogs 5029 to 5032): what the file holds and whether samples will be
// dropped, how the assignment works, the assignment of the file's channels to the current
// channels, and the last word before the copy. CImportUi answers the import command's
// questions with it.
#pragma once

#include "recording/Import.h"

#include <QWizard>

class CChannelSymbols;

// What the wizard shows and edits.
struct ImportSheetData
{
    QString path;
    ProgramTime start = 0;
    ProgramTime end = 0;
    int interval = 0;
    int channelCount = 0;
    // The device's smallest recording interval: a finer file loses samples.
    int smallestInterval = 1;
    // The file's channels that hold values, and the current channel of each (indexed by
    // StoredChannel::index, -1 for none).
    std::vector<StoredChannel> channels;
    std::int32_t assignment[ChannelCount] = {};
};

class CImportSheet : public QWizard
{
public:
    enum Step
    {
        StepFile = 1,
        StepExplanation,
        StepAssignment,
        StepFinish,
    };

    // The current channels offered are the switched-on channels of `config`.
    CImportSheet(ImportSheetData data, const CChannelConfig& config, const CChannelSymbols& symbols,
                 QWidget* parent);

    // The assignment as the last Next from the assignment step left it.
    const ImportSheetData& Data() const { return m_data; }

private:
    ImportSheetData m_data;
};

// The import command's questions, asked over `parent`.
class CImportUi : public IImportUi
{
public:
    CImportUi(const CChannelConfig& config, const CChannelSymbols& symbols, int smallestInterval,
              QWidget* parent);

    bool ConfirmOverlap() override;
    bool RunWizard(const QString& path, ProgramTime start, ProgramTime end, int interval,
                   int channelCount, const std::vector<StoredChannel>& channels,
                   std::int32_t* assignment) override;

private:
    const CChannelConfig& m_config;
    const CChannelSymbols& m_symbols;
    int m_smallestInterval;
    QWidget* m_parent;
};
