#include "CatchApp/Shell/QuitKey.h"

#include "ToolKit/Dialogs/ModalDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using CatchApp::QuitKey;

TEST(QuitKey, OnlyControlQIsTheQuitKey)
{
    EXPECT_TRUE(QuitKey::isQuitKey(Qt::Key_Q, Qt::ControlModifier));
    EXPECT_TRUE(QuitKey::isQuitKey(Qt::Key_Q, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_FALSE(QuitKey::isQuitKey(Qt::Key_Q, Qt::NoModifier));
    EXPECT_FALSE(QuitKey::isQuitKey(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(QuitKey::isQuitKey(Qt::Key_W, Qt::ControlModifier));
}

// Ctrl+Q typed into a waiting file dialog's name field asks for the quit;
// the same key in an ordinary window is left to that window's own menu.
TEST(QuitKey, ControlQInAWaitingDialogAsksForTheQuit)
{
    int asked = 0;
    QPointer<QDialog> waiting;
    QuitKey quitKey([&] {
        ++asked;
        if (waiting)
            waiting->reject();
    });

    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(asked, 0);

    ToolKit::ModalDialog<QFileDialog> dialog(&window, QStringLiteral("Choose a file"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    waiting = dialog.get();
    bool typed = false;
    QTimer::singleShot(200, [&] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != waiting)
            focus = waiting;
        typed = true;
        QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    });
    // Ends when the quit key rejects it; a dialog left waiting fails the test by its timeout.
    QTimer::singleShot(20000, [&] { if (waiting) waiting->done(42); });
    const int result = dialog.exec();
    EXPECT_TRUE(typed);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(asked, 1);
}
