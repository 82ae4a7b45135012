// The named ids that code uses hold against the built resource library: every named text loads,
// every named control sits in each dialog its table row lists, every named dialog loads.
#include "ResourceIds.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QDialog>
#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(NamedIds, EveryNamedTextLoadsFromTheLibrary)
{
    ASSERT_GT(std::size(kNamedTextIds), 100u);
    for (const NamedTextId& text : kNamedTextIds)
        EXPECT_FALSE(LoadString(text.id).isEmpty()) << text.name << " = " << text.id;
}

TEST(NamedIds, EveryNamedControlIsInItsDialogs)
{
    ASSERT_GT(std::size(kNamedControlIds), 100u);
    for (const NamedControlId& control : kNamedControlIds) {
        const QStringList dialogs =
            QString::fromLatin1(control.dialogs).split(u' ', Qt::SkipEmptyParts);
        EXPECT_FALSE(dialogs.isEmpty()) << control.name;
        for (const QString& dialogId : dialogs) {
            QDialog dialog;
            QWidget* form = LoadDialogLayout(dialogId.toInt(), &dialog);
            ASSERT_NE(form, nullptr) << control.name << ": dialog " << dialogId.toStdString();
            EXPECT_NE(Control<QWidget>(form, control.id), nullptr)
                << control.name << " = " << control.id << " in dialog " << dialogId.toStdString();
        }
    }
}

TEST(NamedIds, EveryNamedDialogLoadsItsOwnLayout)
{
    ASSERT_GT(std::size(kNamedDialogIds), 40u);
    for (const NamedDialogId& named : kNamedDialogIds) {
        QDialog dialog;
        const QWidget* form = LoadDialogLayout(named.id, &dialog);
        ASSERT_NE(form, nullptr) << named.name << " = " << named.id;
        // The layout's top widget carries the dialog id, so the name found the file it says.
        EXPECT_EQ(form->objectName(), QStringLiteral("d%1").arg(named.id)) << named.name;
    }
}

} // namespace
