// Acting on a modal dialog from inside its own event loop.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace device_ui_testing {

// Once the next modal window runs its event loop, calls `act` with it.
inline void WhenModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

// Moves a closed drop list to the entry `text` with the arrow keys, as a user would.
inline void Choose(QComboBox* list, const QString& text)
{
    while (list->currentIndex() > 0)
        QTest::keyClick(list, Qt::Key_Up);
    while (list->currentText() != text && list->currentIndex() + 1 < list->count())
        QTest::keyClick(list, Qt::Key_Down);
}

} // namespace device_ui_testing
