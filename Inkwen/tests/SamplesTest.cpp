/*
 * Covers the sample content: the drawn screenshot, the tick among its marks, and the embedded
 * preview that shows screenshot and marks in an editor. The preview is taken apart from the
 * outside in, from the widget through its pane and view to the editor, whose marks, tool and
 * selection are then compared. Making it must not touch the settings folder, so that folder is
 * listed before and after. One test also saves a picture of the preview, and the last runs the
 * host's embedding check on it.
 */
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Samples/SampleMarks.h"
#include "Inkwen/Samples/SampleScreenshot.h"
#include "Inkwen/Views/ContentView.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#ifndef KESP_INKWEN_PICTURES
// Used when the build names no folder. The path is relative, so it falls under the directory the
// tests are started from.
#define KESP_INKWEN_PICTURES "pictures/inkwen"
#endif

using namespace Inkwen;

namespace {

// Every file under the settings folder with its size and time, to show
// nothing was written there.
QStringList settingsFiles()
{
    QStringList files;
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The time in milliseconds is part of the entry because a file rewritten at the same
        // length would otherwise look untouched.
        files << info.filePath() + u' ' + QString::number(info.size()) + u' ' +
                     QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so two unsorted lists of the same files could differ.
    files.sort();
    return files;
}

} // namespace

TEST(SampleScreenshot, IsATwoTimesOpaquePageWithANameAndNoAddress)
{
    const auto first = SampleScreenshot::draw();
    const auto second = SampleScreenshot::draw();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->picture.pixelSize(), QSize(1600, 1000));
    EXPECT_EQ(first->picture.unit, 2);
    EXPECT_TRUE(first->picture.opaque);
    EXPECT_EQ(first->picture.summary(), QStringLiteral("1600 × 1000 px @2×"));
    EXPECT_EQ(first->source.name, QStringLiteral("Account settings"));
    EXPECT_FALSE(first->source.url.has_value());
    EXPECT_NE(first->picture.id, second->picture.id);

    // Drawn, not blank: the sidebar grey, the accent of the save button and
    // the green of the switch sit where the page puts them.
    const QImage& image = first->picture.image;
    EXPECT_EQ(image.pixelColor(20, 900).rgb() & 0xFFFFFF, 0xF3F4F7u);
    // Places on the page are in points and doubled to pixels, so (212, 420) is read at (424, 840).
    EXPECT_EQ(image.pixelColor(2 * 212, 2 * 420).rgb() & 0xFFFFFF, 0x5B5BD6u);
    EXPECT_EQ(image.pixelColor(2 * 735, 2 * 468).rgb() & 0xFFFFFF, 0x30B566u);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
}

TEST(SampleMarks, TickGoesDownThenUpBesideThePhoneNumber)
{
    const QList<QPointF> tick = SampleMarks::tick();
    ASSERT_EQ(tick.size(), 21);
    EXPECT_EQ(tick.first(), QPointF(940, 376));
    // The end is computed with a sine, so it is compared within a tiny tolerance. sin(9) is about
    // 0.412, which puts the end near y = 353.65, higher on the page than the start at 376.
    EXPECT_NEAR(tick.last().x(), 1008, 1e-9);
    EXPECT_NEAR(tick.last().y(), 2 * (176 + 2 * std::sin(9.0)), 1e-9);
    // y grows downwards, so the lowest point on the page has the largest y. If it exceeds both
    // ends, the stroke turns somewhere between them.
    double lowest = 0;
    for (const QPointF& point : tick)
        lowest = std::max(lowest, point.y());
    EXPECT_GT(lowest, tick.first().y());
    EXPECT_GT(lowest, tick.last().y());
}

TEST(EmbeddedPreview, HoldsOneMarkOfEveryKindWithTheArrowSelected)
{
    // Has to be taken before the preview is made; a file written while making it would otherwise
    // stand in both lists.
    const QStringList before = settingsFiles();
    // The test owns the widget. The plain pointers taken from it below hold only as long as it
    // lives.
    std::unique_ptr<QWidget> preview(InkwenTool::embeddedPreview());
    auto* pane = qobject_cast<ToolKit::EmbeddedPane*>(preview.get());
    ASSERT_NE(pane, nullptr);
    auto* view = qobject_cast<ContentView*>(pane->content());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->embedded());
    auto* editor = view->findChild<Editor*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->document().has_value());

    const QList<Mark>& marks = editor->document()->sheet().marks;
    // Compared in order, so a mark that moves in the stack fails the test as surely as a missing
    // one. Ten kinds, with the step there three times, make the 12 marks.
    const QList<MarkKind> stacked{MarkKind::blur,    MarkKind::pixelate, MarkKind::rectangle, MarkKind::arrow,
                                  MarkKind::line,    MarkKind::highlighter, MarkKind::ellipse, MarkKind::pen,
                                  MarkKind::text,    MarkKind::step,     MarkKind::step,      MarkKind::step};
    QList<MarkKind> kinds;
    for (const Mark& mark : marks)
        kinds << mark.kind;
    EXPECT_EQ(kinds, stacked);
    // An ASSERT, because marks[8], the text, and marks[3], the arrow, are read below and need a
    // list this long.
    ASSERT_EQ(marks.size(), 12);
    EXPECT_EQ(marks[8].text, QStringLiteral("Then press Save"));
    EXPECT_FALSE(editor->editing().has_value());
    EXPECT_EQ(editor->tool(), EditorTool::select);
    EXPECT_EQ(editor->selection(), std::optional<qint64>(marks[3].id));
    EXPECT_EQ(settingsFiles(), before);

    // Left for a reviewer: the preview in the usual pane.
    preview->resize(950, 700);
    const QImage shown = preview->grab().toImage();
    // A grab is in device pixels: at a ratio of 2 the 950 × 700 widget gives 1900 × 1400.
    EXPECT_EQ(shown.size(), QSize(950, 700) * preview->devicePixelRatioF());
    const QString folder = QStringLiteral(KESP_INKWEN_PICTURES);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/embedded-preview.png")));

    // Each call is a new editor on a new picture.
    std::unique_ptr<QWidget> again(InkwenTool::embeddedPreview());
    auto* otherEditor = again->findChild<Editor*>();
    ASSERT_NE(otherEditor, nullptr);
    // The first preview is still alive here, so its editor's address cannot have been used again,
    // and differing pointers do mean two editors.
    EXPECT_NE(otherEditor, editor);
    EXPECT_NE(otherEditor->document()->original().id, editor->document()->original().id);
}

TEST(EmbeddedPreview, PassesTheHostsEmbeddingCheckAndAMissingOneFails)
{
    ::testing::internal::CaptureStdout();
    const bool passed = ToolKit::checkEmbedding([] { return InkwenTool().makeEmbedded(); },
                                                [] { return InkwenTool::embeddedPreview(); },
                                                InkwenTool::info().kind);
    // The same check with a maker that returns null for the sample data: it has to report this as
    // a failed line and return false.
    const bool missing = ToolKit::checkEmbedding([] { return InkwenTool().makeEmbedded(); },
                                                 [] { return static_cast<QWidget*>(nullptr); },
                                                 InkwenTool::info().kind);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(passed) << out;
    EXPECT_FALSE(missing);
    EXPECT_NE(out.find("PASS  app window: it fills the usual 950 × 700 pane"), std::string::npos) << out;
    EXPECT_NE(out.find("PASS  app window: its least size fits the app window at its smallest (671 × 527)"),
              std::string::npos) << out;
    EXPECT_NE(out.find("FAIL  app window: the sample-data interface is made  [nil]"), std::string::npos) << out;
}
