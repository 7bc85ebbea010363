/*
 * Checks the password dialog and the file filter lists without showing a window, by reading back
 * heading, field, focus, button texts and filter strings.
 */
#include "Leafrin/Window/DialogQuestions.h"
#include "Leafrin/Window/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(PasswordDialogTest, AsksInAMaskedFieldThatHasTheFocus)
{
    struct Case {
        bool retry;
        QString heading;
    };
    // The retry flag swaps the whole heading: the file name, in curly quotes, is expected only on
    // the first try.
    for (const Case& c : {Case{false, "\u201CReport.pdf\u201D is locked"}, Case{true, "That password didn't work"}}) {
        Leafrin::PasswordDialog dialog(QStringLiteral("Report.pdf"), c.retry);
        EXPECT_EQ(dialog.heading(), c.heading);
        EXPECT_EQ(dialog.field()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.field()->size(), QSize(260, 24));
        EXPECT_EQ(dialog.focusWidget(), dialog.field());
        QStringList buttons;
        // Texts are collected first and then tested by membership, so the platform's button order
        // does not matter.
        for (auto* button : dialog.findChild<QDialogButtonBox*>()->buttons())
            buttons.append(button->text());
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains("Open") && buttons.contains("Cancel"));
        // An empty field is an answer, not a cancel.
        EXPECT_EQ(dialog.password(), QString());
    }
}

TEST(DialogQuestionsTest, FiltersOfferPdfsAndPicturesAsAsked)
{
    const QStringList pdfOnly = Leafrin::DialogQuestions::filters(false);
    ASSERT_EQ(pdfOnly.size(), 1);
    EXPECT_EQ(pdfOnly.first(), "PDF (*.pdf)");
    const QStringList both = Leafrin::DialogQuestions::filters(true);
    ASSERT_EQ(both.size(), 2);
    // The combined filter comes first and must list PDFs and pictures together.
    EXPECT_TRUE(both.first().contains("*.pdf"));
    EXPECT_TRUE(both.first().contains("*.jpg"));
    EXPECT_TRUE(both.first().contains("*.heic"));
}
