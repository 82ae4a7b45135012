// The Set Pressure dialog: the ambient pressure in pascal as an integer.
#include "ResourceIds.h"
#include "device/ui/DeviceDialogs.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Edits one integer that the caller owns. The constructor shows the current value, accept parses
// the text and stores it in m_pascal before closing, and RunSetPressureDialog copies it out after
// the modal loop ends. A refused entry changes nothing, so m_pascal holds the starting value until
// a valid one is accepted.
class CSetPressureDialog : public QDialog
{
public:
    CSetPressureDialog(int pascal, QWidget* parent) : QDialog(parent), m_pascal(pascal)
    {
        QWidget* form = LoadDialogLayout(IddSetPressure, this);
        m_field = Control<QLineEdit>(form, IdcSetPressureField);
        m_field->setText(QString::number(pascal));
        connect(Control<QPushButton>(form, IdcOk), &QPushButton::clicked, this, &QDialog::accept);
        connect(Control<QPushButton>(form, IdcCancel), &QPushButton::clicked, this,
                &QDialog::reject);
    }

    int Pascal() const { return m_pascal; }

    // Takes the entry only when it is an integer; otherwise says so and stays open on the
    // field.
    void accept() override
    {
        bool integer = false;
        // The whole trimmed text must be a decimal number that fits an int: " 101325 " is taken,
        // while an empty field, "1013.5" or "99999999999" clears the flag.
        const int pascal = m_field->text().trimmed().toInt(&integer);
        if (!integer) {
            QMessageBox::warning(this, QApplication::applicationDisplayName(),
                                 LoadString(IdsPleaseEnterInteger));
            m_field->setFocus();
            m_field->selectAll();
            return;
        }
        m_pascal = pascal;
        QDialog::accept();
    }

private:
    QLineEdit* m_field = nullptr;
    int m_pascal;
};

} // namespace

bool RunSetPressureDialog(int& pascal, QWidget* parent)
{
    CSetPressureDialog dialog(pascal, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on OK, so cancelling leaves the caller's variable untouched.
    pascal = dialog.Pascal();
    return true;
}
