// Loading dialog layouts from the resource library.
#include "shell/ui/DialogLayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QUiLoader>
#include <QVBoxLayout>

namespace {

QUiLoader& Loader()
{
    // The loader's constructor would load every Designer plugin on the library paths; the
    // program's dialogs need none of them.
    static QUiLoader* loader = [] {
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* created = new QUiLoader(qApp);
        QCoreApplication::setLibraryPaths(paths);
        return created;
    }();
    return *loader;
}

} // namespace

QWidget* LoadDialogLayout(int id, QWidget* parent)
{
    QFile file(QStringLiteral(":/dialogs/%1.ui").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QWidget* form = Loader().load(&file, parent);
    if (form == nullptr)
        return nullptr;
    // The form's top widget is a QDialog of its own; take its layout and controls into the
    // parent so the parent is the dialog the user sees.
    if (parent != nullptr) {
        parent->setWindowTitle(form->windowTitle());
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        form->setWindowFlags(Qt::Widget);
        layout->addWidget(form);
    }
    return form;
}

QSize DialogUnitsToPixels(const QWidget* widget, QSize units)
{
    const QFontMetrics metrics(widget->font());
    const int average = metrics.horizontalAdvance(QStringLiteral(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                        52;
    return {units.width() * average / 4, units.height() * metrics.height() / 8};
}
