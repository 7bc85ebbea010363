#include "ToolKit/Dialogs/ModalDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using ToolKit::ModalDialog;

// A dialog whose window goes away while it waits ends as cancelled, and the
// holder neither touches nor frees it again.
TEST(ModalDialog, AWindowThatGoesTakesItsWaitingDialogAlong)
{
    auto* window = new QWidget;
    window->show();
    ModalDialog<QDialog> dialog(window);
    EXPECT_EQ(dialog->parentWidget(), window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    bool shown = false;
    QTimer::singleShot(50, [&] {
        shown = dialog.isAlive() && dialog->isVisible();
        delete window;
    });
    EXPECT_FALSE(dialog.run());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog.isAlive());
}

TEST(ModalDialog, AnsweredDialogsAreReadAndEndedOnesCancel)
{
    QWidget window;
    window.show();
    {
        ModalDialog<QDialog> dialog(&window);
        auto* field = new QLineEdit(dialog.get());
        QTimer::singleShot(50, [&] {
            field->setText(QStringLiteral("kept"));
            dialog->accept();
        });
        ASSERT_TRUE(dialog.run());
        EXPECT_EQ(field->text(), QStringLiteral("kept"));
    }
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty()) << "the holder deletes what it made";

    ModalDialog<QDialog> waiting(&window);
    QTimer::singleShot(50, [&] { ToolKit::endQuestions(&window); });
    EXPECT_EQ(waiting.exec(), QDialog::Rejected);
    EXPECT_TRUE(waiting.isAlive());

    ModalDialog<QDialog> alone;
    EXPECT_EQ(alone->windowModality(), Qt::ApplicationModal);
}

// Once the application is quitting no question is shown at all.
TEST(ModalDialog, NothingIsAskedWhileQuitting)
{
    ToolKit::ToolHost& host = ToolKit::ToolHost::shared();
    host.isQuitting = true;
    ModalDialog<QDialog> dialog;
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || dialog->isVisible(); });
    watch.start(10);
    // Were it shown, this would end it as accepted.
    QTimer accept;
    accept.setSingleShot(true);
    QObject::connect(&accept, &QTimer::timeout, [&] { if (dialog.isAlive()) dialog->accept(); });
    accept.start(200);
    const bool answered = dialog.run();
    host.isQuitting = false;
    EXPECT_FALSE(answered);
    EXPECT_FALSE(shown);
}
