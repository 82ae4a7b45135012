// Loading dialog layouts from the resource library.
#include "shell/ui/DialogLayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QUiLoader>
#include <QVBoxLayout>

namespace {

// The program's own controls by class name, filled by the controls themselves while the
// program starts.
QHash<QString, ControlFactory>& OwnControls()
{
    static QHash<QString, ControlFactory> controls;
    return controls;
}

// Creates the program's own controls that layouts name by class; the plain loader would
// silently make them their base class.
class CDialogLoader : public QUiLoader
{
public:
    using QUiLoader::QUiLoader;

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* widget = CreateOwnControl(className, parent);
        if (widget == nullptr)
            return QUiLoader::createWidget(className, parent, name);
        widget->setObjectName(name);
        return widget;
    }

private:
    static QWidget* CreateOwnControl(const QString& className, QWidget* parent)
    {
        // The form's top widget becomes a plain widget inside the program's dialog: as a
        // dialog of its own it would take Escape for itself and hide, leaving the real dialog
        // open and empty.
        if (className == QLatin1String("QDialog"))
            return new QWidget(parent);
        if (const ControlFactory create = OwnControls().value(className); create != nullptr)
            return create(parent);
        // A header strip over a list that draws no header of its own.
        if (className == QLatin1String("QHeaderView"))
            return new QHeaderView(Qt::Horizontal, parent);
        return nullptr;
    }
};

QUiLoader& Loader()
{
    // The loader's constructor would load every Designer plugin on the library paths; the
    // program's dialogs need none of them.
    static QUiLoader* loader = [] {
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* created = new CDialogLoader(qApp);
        QCoreApplication::setLibraryPaths(paths);
        return created;
    }();
    return *loader;
}

} // namespace

bool RegisterControlClass(const char* className, ControlFactory create)
{
    OwnControls().insert(QLatin1String(className), create);
    return true;
}

QWidget* LoadDialogLayout(int id, QWidget* parent)
{
    QFile file(QStringLiteral(":/dialogs/%1.ui").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QWidget* form = Loader().load(&file, parent);
    if (form == nullptr)
        return nullptr;
    // Take the form's layout and controls into the parent so the parent is the dialog the
    // user sees.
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
