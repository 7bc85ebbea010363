#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>

// A named pipe, a link to a device that never ends, or a folder with a
// picture's name, given to a tool's own window: the window must answer
// (open with a notice, or refuse) without waiting on it, and the program
// must still be able to leave.
TEST(SpecialFileWindow, EveryToolWindowOpensOrRefusesWithoutWaitingAndQuits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath("Screenshot pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath("Endless.png");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString folder = dir.filePath("Folder.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pdfPipe = dir.filePath("Report.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pdfPipe).constData(), 0600), 0);
    const QString videoPipe = dir.filePath("Recording.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(videoPipe).constData(), 0600), 0);

    const QStringList tools{"photrel", "leafrin", "lexmond", "loopra", "kadrel", "inkwen", "relabo", "holdra"};
    const QStringList files{pipe, zero, folder, pdfPipe, videoPipe};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KESP_CLIPBOARD", "memory");
    environment.insert("HOME", dir.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
    environment.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));

    // One process per tool and file, a tool's five at a time.
    for (const QString& tool : tools) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString& file : files) {
            auto run = std::make_unique<QProcess>();
            run->setProcessEnvironment(environment);
            run->setProcessChannelMode(QProcess::MergedChannels);
            run->start(KESP_OPEN_WINDOW, {tool, file});
            runs.push_back(std::move(run));
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            QProcess& run = *runs[size_t(i)];
            SCOPED_TRACE((tool + " " + QFileInfo(files[i]).fileName()).toStdString());
            // A wait on a pipe never ends; a sanitizer build on a busy machine
            // can take a quarter of a minute to open and close a window.
            const bool finished = run.waitForFinished(60000);
            if (!finished) {
                run.kill();
                run.waitForFinished();
            }
            EXPECT_TRUE(finished) << "still running after 60 s: " << run.readAll().toStdString();
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        }
    }
}
