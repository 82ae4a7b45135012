// Loading dialog layouts from the resource library.
#include "shell/ui/DialogLayout.h"

#include "channels/ui/ChannelAssignmentListBox.h"
#include "channels/ui/ChannelControls.h"
#include "graph/ui/AdvBitmapButton.h"
#include "graph/ui/AdvCalibrationChart.h"
#include "graph/ui/AdvPictureButton.h"
#include "graph/ui/AdvScrollBar.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QUiLoader>
#include <QVBoxLayout>

namespace {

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
        if (className == QLatin1String("CAdvScrollBar"))
            return new CAdvScrollBar(parent);
        if (className == QLatin1String("CAdvBitmapButton"))
            return new CAdvBitmapButton(parent);
        if (className == QLatin1String("CAdvPictureButton"))
            return new CAdvPictureButton(parent);
        if (className == QLatin1String("CAdvCalibrationChart"))
            return new CAdvCalibrationChart(parent);
        if (className == QLatin1String("CChannelListBox"))
            return new CChannelListBox(parent);
        if (className == QLatin1String("CChannelComboBox"))
            return new CChannelComboBox(parent);
        if (className == QLatin1String("CChannelAssignmentListBox"))
            return new CChannelAssignmentListBox(parent);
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
