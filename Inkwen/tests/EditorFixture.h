/*
 * Gives the editor's tests a ready editor whose settings live in memory and whose clock the test
 * moves by hand, with helpers that turn lists of points into press, drag and release calls. A test
 * opens a picture first, since the sheet and the undo count are read through the open document.
 */
#pragma once

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/tests/Fixtures.h"
#include "Platform/Time/ManualScheduler.h"

#include <gtest/gtest.h>

namespace InkwenTest {

// An editor over its own in-memory settings and a manual clock.
class EditorFixture : public ::testing::Test {
protected:
    std::shared_ptr<Inkwen::MemoryStore> store = std::make_shared<Inkwen::MemoryStore>();
    Platform::ManualScheduler scheduler;
    // Must stay declared after store and scheduler: members are initialised in order, and make()
    // uses both.
    std::unique_ptr<Inkwen::Editor> editor = make();

    // Each call wraps the same store in new settings, so a second editor sees what the first one
    // saved.
    std::unique_ptr<Inkwen::Editor> make()
    {
        return std::make_unique<Inkwen::Editor>(std::make_shared<Inkwen::InkwenSettings>(store), &scheduler);
    }

    // Opens a grey picture of the size, named as given (none: pasted).
    void openPicture(int width = 400, int height = 300, double unit = 1, std::optional<QString> name = QStringLiteral("shot"))
    {
        Inkwen::LoadedPicture loaded{picture(width, height, unit), Inkwen::PictureSource{name, std::nullopt}};
        editor->load(loaded);
    }

    const Inkwen::Sheet& sheet() const { return editor->document()->sheet(); }
    qsizetype undoSteps() const { return editor->document()->undoStack().size(); }

    static Inkwen::PointerInput at(QPointF p, bool shift = false, int clicks = 1, double reach = 7)
    {
        return Inkwen::PointerInput{p, shift, clicks, reach};
    }

    // Press, drag through the points, release at the last.
    void stroke(QList<QPointF> points, bool shift = false, double reach = 7)
    {
        editor->press(at(points.first(), shift, 1, reach));
        // Point 0 went to the press, so a single point gives a press and a release with no drag: a
        // click.
        for (qsizetype i = 1; i < points.size(); ++i)
            editor->drag(at(points[i], shift, 1, reach));
        editor->release(at(points.last(), shift, 1, reach));
    }

    qint64 draw(Inkwen::EditorTool tool, QList<QPointF> points)
    {
        editor->pick(tool);
        stroke(std::move(points));
        // If the stroke adds nothing, this is the id of an older last mark, or 0 on an empty
        // sheet.
        return sheet().marks.isEmpty() ? 0 : sheet().marks.last().id;
    }
};

} // namespace InkwenTest
