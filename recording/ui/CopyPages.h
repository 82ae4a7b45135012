// The four steps of the copy wizard: the start and the end of the period, the columns of each
// channel, and the size of the result with the comment column. The pages share the choice
// being made in one CopyChoice that the wizard owns.
#pragma once

#include "recording/CopyChoice.h"

#include <QWizardPage>

class CChannelConfig;
class CDayTimeChooser;
class QCheckBox;
class QLabel;
class QListWidget;

// Steps 1 and 2: a calendar and a time picker for one end of the period.
class CCopyTimePage : public QWizardPage
{
public:
    CCopyTimePage(int dialogId, int calendarId, int pickerId, ProgramTime CopyChoice::*end,
                  CopyChoice& choice);
    void initializePage() override;
    bool validatePage() override;
    // Back keeps what was chosen here for the next visit.
    void cleanupPage() override;

private:
    CopyChoice& m_choice;
    ProgramTime CopyChoice::*m_end;
    CDayTimeChooser* m_chooser;
};

class CCopyPage1 : public CCopyTimePage
{
public:
    explicit CCopyPage1(CopyChoice& choice);
};

class CCopyPage2 : public CCopyTimePage
{
public:
    explicit CCopyPage2(CopyChoice& choice);
};

// Step 3: a check list of each switched-on channel's value, upper limit and lower limit.
class CCopyPage3 : public QWizardPage
{
public:
    explicit CCopyPage3(CopyChoice& choice);
    bool validatePage() override;

private:
    enum Entry
    {
        Value,
        UpperLimit,
        LowerLimit
    };
    void Fill();
    // Gives every value entry (when `values`) and every limit entry (when `limits`) `state`.
    void SetChecks(bool values, bool limits, Qt::CheckState state);
    // Checks both limit entries of every channel whose value entry is checked.
    void CheckLimitsOfCheckedValues();

    CopyChoice& m_choice;
    QListWidget* m_list;
};

// Step 4: the number of points and columns, the comment column, and a warning when the rows
// would not fit into a spreadsheet.
class CCopyPage4 : public QWizardPage
{
public:
    explicit CCopyPage4(CopyChoice& choice);
    void initializePage() override;
    bool validatePage() override;

private:
    CopyChoice& m_choice;
    QCheckBox* m_comments;
    QLabel* m_size;
    QLabel* m_warning;
};
