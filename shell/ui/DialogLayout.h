// Dialog layouts of the resource library: Qt Designer files ":/dialogs/<id>.ui" whose
// controls are named "c" + control id, so code finds controls by the ids the program uses.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

// Creates one of the program's own controls inside `parent`.
using ControlFactory = QWidget* (*)(QWidget* parent);

// Lets layouts that name `className` create that control instead of its Qt base class. Each
// control registers itself in its own source file, so this loader knows none of them.
bool RegisterControlClass(const char* className, ControlFactory create);

template <typename T> bool RegisterControlClass()
{
    return RegisterControlClass(T::staticMetaObject.className(),
                                [](QWidget* parent) -> QWidget* { return new T(parent); });
}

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
