// The Communication Problem dialog: each of its four buttons closes it with its own id.
#include "ResourceIds.h"
#include "device/ui/DeviceDialogs.h"
#include "shell/ui/DialogLayout.h"

#include <QPushButton>

namespace {

class CCommunicationProblemDialog : public QDialog
{
public:
    explicit CCommunicationProblemDialog(QWidget* parent) : QDialog(parent)
    {
        QWidget* form = LoadDialogLayout(IddCommunicationProblem, this);
        for (const ConnectChoice choice : {ConnectChoice::Retry, ConnectChoice::Interface,
                                           ConnectChoice::Exit, ConnectChoice::Continue}) {
            const int id = static_cast<int>(choice);
            connect(Control<QPushButton>(form, id), &QPushButton::clicked, this,
                    [this, id] { done(id); });
        }
    }
};

} // namespace

ConnectChoice RunCommunicationProblemDialog(QWidget* parent)
{
    const int id = CCommunicationProblemDialog(parent).exec();
    // Closing the window (or Escape) rejects the dialog with 0.
    return id == QDialog::Rejected ? ConnectChoice::Continue : static_cast<ConnectChoice>(id);
}
