// A tool turned off while one of its file dialogs waits (from the tray or
// the settings, which the dialog does not block): the dialog ends as
// cancelled, noInputs it would have started starts, and the application
// lives on with the tool gone.
#include "CatchApp/Registry/Rack.h"
#include "Catch/Engine/CatchJob.h"
#include "ToolKit/Host/ToolHost.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

QWidget* shownToolWindow(const QString& id)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && ToolKit::ToolHost::owner(top) == id)
            return top;
    return nullptr;
}

// The window's action that the keys trigger; null when it has none.
QAction* actionFor(const QWidget* window, const QKeySequence& keys)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->shortcuts().contains(keys))
            return action;
    return nullptr;
}

QStringList madeMovie(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Screen Recording.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=320x240:rate=25", "-t", "2", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? QStringList{path} : QStringList();
}

QStringList drawnPicture(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Screenshot.png"));
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    return picture.save(path) ? QStringList{path} : QStringList();
}

QStringList noInputs(const QDir&) { return {}; }

struct TurnOffCase {
    const char* tool;
    std::function<QStringList(const QDir&)> inputs;
    QKeySequence keys;             // the tool's keys that bring the dialog up
    QString dialog;                // how the dialog's title begins
};

} // namespace

TEST(ToolDialogTurnOff, TheDialogEndsAndNothingStarts)
{
    const QList<TurnOffCase> cases{
        {"loopra", noInputs, QKeySequence(Qt::CTRL | Qt::Key_O), "Choose a video"},
        {"loopra", madeMovie, QKeySequence(Qt::CTRL | Qt::Key_E), "Choose where to save"},
        {"photrel", noInputs, QKeySequence(Qt::CTRL | Qt::Key_O), "Choose images"},
        {"leafrin", noInputs, QKeySequence(Qt::CTRL | Qt::Key_O), "Open"},
        {"kadrel", noInputs, QKeySequence(Qt::CTRL | Qt::Key_O), "Choose a screenshot"},
        {"kadrel", drawnPicture, QKeySequence(Qt::CTRL | Qt::Key_S), "Save Image"},
        {"inkwen", noInputs, QKeySequence(Qt::CTRL | Qt::Key_O), "Choose a picture"},
        {"inkwen", drawnPicture, QKeySequence(Qt::CTRL | Qt::Key_S), "Save"},
        {"relabo", noInputs, QKeySequence(Qt::CTRL | Qt::Key_O), "Choose the files"},
    };
    for (const TurnOffCase& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.keys.toString().toStdString());
        QTemporaryDir work;
        const QDir folder(work.path());
        QList<QUrl> files;
        for (const QString& path : c.inputs(folder))
            files << QUrl::fromLocalFile(path);
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        CatchApp::Rack rack({}, {});
        ToolKit::FileJob job;
        job.id = QStringLiteral("open");
        job.opens = true;
        rack.open(Catch::CatchJob(c.tool, job, 0), files);
        if (files.isEmpty())
            rack.live(c.tool)->open();
        QWidget* window = shownToolWindow(c.tool);
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 20000));
        // The keys act once the window's content (a clip or a picture) has
        // loaded: their action says so by being enabled.
        const QPointer<QAction> action = actionFor(window, c.keys);
        ASSERT_NE(action, nullptr) << "the window has no action for the keys";
        ASSERT_TRUE(QTest::qWaitFor([&] { return action && action->isEnabled(); }, 30000));

        // While the dialog waits, the tool is turned off.
        QPointer<QDialog> seen;
        QString title;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = dialog;
            title = dialog->windowTitle();
            rack.turnOff(c.tool);
        });
        poll.start(50);
        QTest::keySequence(window, c.keys);
        // A dialog with a wait of its own has ended by now; one shown without
        // a wait (the converter's) comes and is ended on the next turns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty() && !rack.isLive(c.tool); }, 10000));
        poll.stop();

        EXPECT_TRUE(title.startsWith(c.dialog)) << title.toStdString();
        EXPECT_FALSE(rack.isLive(c.tool));
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen.isNull(); }, 10000)) << "the dialog outlived its tool";
        EXPECT_EQ(shownToolWindow(c.tool), nullptr);
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}
