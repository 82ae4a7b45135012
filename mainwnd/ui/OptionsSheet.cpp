// The Options sheet; see OptionsSheet.h.
#include "mainwnd/ui/OptionsSheet.h"

#include "ResourceIds.h"
#include "shell/Messages.h"

#include <QDialogButtonBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

COptionsSheet::COptionsSheet(QWidget* parent) : QDialog(parent), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("OptionsSheet"));
    setWindowTitle(LoadString(IdsOptions));
    m_tabs->setObjectName(QStringLiteral("OptionsPages"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void COptionsSheet::AddPage(QWidget* page, std::function<bool()> validate)
{
    m_tabs->addTab(page, page->windowTitle());
    m_validators.push_back(std::move(validate));
}

void COptionsSheet::SetCurrentPage(int index)
{
    if (index >= 0 && index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
}

int COptionsSheet::CurrentPage() const
{
    return m_tabs->currentIndex();
}

void COptionsSheet::showEvent(QShowEvent* event)
{
    // Every page's tab is in sight: the sheet is at least as wide as its tab row.
    const int tabs = m_tabs->tabBar()->sizeHint().width() + 2 * layout()->contentsMargins().left();
    if (width() < tabs)
        resize(tabs, height());
    QDialog::showEvent(event);
}

void COptionsSheet::accept()
{
    // A page that refuses its input is shown with the field at fault; the sheet stays open.
    for (std::size_t i = 0; i < m_validators.size(); ++i)
        if (m_validators[i] && !m_validators[i]()) {
            m_tabs->setCurrentIndex(int(i));
            return;
        }
    QDialog::accept();
}
