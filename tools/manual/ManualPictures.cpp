// manual-pictures FOLDER: draws every dialog of the resource library, as the program lays it
// out, into FOLDER/dialog-<id>.png for the user manual, and lists "<id><TAB><title>" on standard
// output. Runs on the offscreen platform; the resource library is the one beside the program.
#include "shell/ResourceLibrary.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr unsigned kEnglish = 0x0409;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: manual-pictures FOLDER\n", stderr);
        return 2;
    }
    CResourceLibrary resources;
    if (resources.Load(QApplication::applicationDirPath(), kEnglish) !=
        CResourceLibrary::Result::Loaded) {
        std::fputs("manual-pictures: the resource library beside the program cannot be loaded\n",
                   stderr);
        return 1;
    }
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "manual-pictures: %s: cannot be made\n", qPrintable(args[1]));
        return 1;
    }
    QTextStream out(stdout);
    const QStringList layouts = QDir(QStringLiteral(":/dialogs")).entryList({"*.ui"}, QDir::Files);
    for (const QString& layout : layouts) {
        const int id = layout.section(u'.', 0, 0).toInt();
        QDialog dialog;
        const QWidget* form = LoadDialogLayout(id, &dialog);
        if (form == nullptr)
            continue;
        // A form whose controls are placed by position has no size hint: it keeps the size
        // it was designed with.
        const QSize designed = form->size();
        dialog.adjustSize();
        if (form->layout() == nullptr)
            dialog.resize(designed);
        dialog.show();
        const QString picture = folder.filePath(QStringLiteral("dialog-%1.png").arg(id));
        if (!dialog.grab().save(picture)) {
            std::fprintf(stderr, "manual-pictures: %s: cannot be written\n", qPrintable(picture));
            return 1;
        }
        out << id << '\t' << dialog.windowTitle() << '\n';
    }
    return 0;
}
