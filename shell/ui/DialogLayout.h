// Dialog layouts of the resource library: Qt Designer files ":/dialogs/<id>.ui" whose
// controls are named "c" + control id, so code finds controls by the ids the program uses.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

// Builds the layout of dialog `id` into `parent` (usually a QDialog); returns the loaded form
// or nullptr when the library has no such layout.
QWidget* LoadDialogLayout(int id, QWidget* parent);

// The control with the given id inside `root`, or nullptr.
template <typename T> T* Control(QWidget* root, int id)
{
    return root->findChild<T*>(QStringLiteral("c%1").arg(id));
}

// Dialog units (a quarter of the average character width, an eighth of the character
// height of the dialog's font) in pixels.
QSize DialogUnitsToPixels(const QWidget* widget, QSize units);
