// The Options sheet: the program's settings on nine pages in one dialog (title 5978
// "Options", OK and Cancel, no Apply). The main window fills the pages from the current state
// and applies them after OK in its own order; the sheet only hosts them and refuses OK while a
// page refuses its input.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QTabWidget;

class COptionsSheet : public QDialog
{
    Q_OBJECT

public:
    // The pages in the order of the sheet.
    enum Page
    {
        ToolbarPage = 0,
        DataBarPage = 1,
        ColoursPage = 2,
        GraphLinesPage = 3,
        SoundPage = 4,
        UpdateIntervalPage = 5,
        AutoExportPage = 6,
        UnitsPage = 7,
        NetworkPage = 8,
    };

    explicit COptionsSheet(QWidget* parent = nullptr);

    // Adds the next page, its tab titled by the page's window title; `validate` (optional)
    // checks its input at OK, telling the user what is wrong.
    void AddPage(QWidget* page, std::function<bool()> validate = {});
    void SetCurrentPage(int index);
    int CurrentPage() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    std::vector<std::function<bool()>> m_validators;
};
