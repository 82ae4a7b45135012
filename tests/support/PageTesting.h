// Helpers of the GUI tests of the Options pages: a configuration with named channels, the
// answer to the next message box, and a checked picture of a page.
#pragma once

#include "channels/ChanConf.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace page_testing {

// A configuration of device type 0 in which only the given channels are on, with these names.
inline std::unique_ptr<CChannelConfig>
ConfigWithChannels(const std::vector<std::pair<int, const char*>>& channels)
{
    auto config = std::make_unique<CChannelConfig>(ChannelConfigContext{});
    config->ResetToDefaults();
    for (int ch = 0; ch < ChannelCount; ++ch)
        config->SetChannelOn(ch, false);
    for (const auto& [ch, name] : channels) {
        config->SetChannelOn(ch, true);
        config->SetChannelName(ch, QString::fromUtf8(name));
    }
    return config;
}

// Replaces the text of a field with `text`, typed as a user would.
inline void Retype(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Closes the next modal message box as soon as it opens, and remembers its text.
inline void AnswerNextMessageBox(QString& text)
{
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
}

// Shows the page at its natural size, checks that no button or label is cut, and saves its
// picture as screenshots/dialog-<id>.png beside the built programs.
inline void SavePageScreenshot(QWidget& page, int id)
{
    page.show();
    page.adjustSize();
    QApplication::processEvents();
    for (QWidget* control : page.findChildren<QWidget*>()) {
        if (!control->isVisible() || (qobject_cast<QAbstractButton*>(control) == nullptr &&
                                      qobject_cast<QLabel*>(control) == nullptr))
            continue;
        EXPECT_GE(control->width(), control->sizeHint().width())
            << qPrintable(control->objectName());
        EXPECT_TRUE(
            page.rect().contains(QRect(control->mapTo(&page, QPoint(0, 0)), control->size())))
            << qPrintable(control->objectName());
    }
    const QString folder = testing_support::BinDir() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(page.grab().save(folder + QStringLiteral("/dialog-%1.png").arg(id)));
}

} // namespace page_testing
