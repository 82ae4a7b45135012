// The four steps of the import wizard, each built from its dialog layout.
#pragma once

#include "recording/ui/ImportSheet.h"

#include <QWizardPage>

class CChannelAssignmentListBox;
class QHeaderView;

// Step 1: the file's path, channel count, time range and interval, and the notice that
// samples will be dropped when the file is finer than the device can record.
class CImportPage1 : public QWizardPage
{
public:
    explicit CImportPage1(const ImportSheetData& data);
};

// Step 2: how the assignment list works.
class CImportPage2 : public QWizardPage
{
public:
    CImportPage2();
};

// Step 3: the assignment list under its column titles; Next stores the rows' channels back.
class CImportPage3 : public QWizardPage
{
public:
    CImportPage3(ImportSheetData& data, const CChannelConfig& config,
                 const CChannelSymbols& symbols);

    void initializePage() override;
    bool validatePage() override;

private:
    ImportSheetData& m_data;
    const CChannelConfig& m_config;
    const CChannelSymbols& m_symbols;
    QHeaderView* m_titles;
    CChannelAssignmentListBox* m_list;
};

// Step 4: Finish copies the file.
class CImportPage4 : public QWizardPage
{
public:
    CImportPage4();
};
