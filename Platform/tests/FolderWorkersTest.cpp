// Whether a program is at work in a folder: one whose working folder lies in
// it, or that was told the folder as where to work, while it runs; never
// one that only names a file inside it, nor a folder whose name begins the
// same.
#include "Platform/Files/FolderWorkers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::FolderWorkers;

namespace {

// A shell that prints "up" and waits for a line, with the arguments after
// its script, in the working folder given.
class Waiting {
public:
    bool start(const QStringList& arguments, const QString& workingFolder)
    {
        m_process.setWorkingDirectory(workingFolder);
        m_process.start(QStringLiteral("/bin/sh"),
                        QStringList{QStringLiteral("-c"), QStringLiteral("echo up; read line"), QStringLiteral("sh")} +
                            arguments);
        return m_process.waitForStarted() && m_process.waitForReadyRead() && m_process.readAll() == "up\n";
    }
    bool end()
    {
        m_process.write("\n");
        return m_process.waitForFinished();
    }
    ~Waiting()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
};

} // namespace

TEST(FolderWorkers, AProgramToldTheFolderOrWorkingInItIsAtWorkThereWhileItRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("receipt"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("2")));
    struct Case {
        const char* name;
        QStringList arguments;
        QString workingFolder;
        bool atWork;
    };
    const Case cases[] = {
        {"told it as where to extract (tar -C)", {QStringLiteral("-C"), folder}, dir.path(), true},
        {"told it after an option's letters (7z -o)", {QStringLiteral("-o") + folder + u'/'}, dir.path(), true},
        {"told it as an option's value", {QStringLiteral("--directory=") + folder}, dir.path(), true},
        {"working in a folder inside it", {}, folder + QStringLiteral("/inner"), true},
        {"naming a file inside it", {folder + QStringLiteral("/report.pdf")}, dir.path(), false},
        {"naming a folder beside it whose name begins the same", {folder + u'2'}, dir.path(), false},
        {"working beside it", {}, folder + u'2', false},
    };
    EXPECT_FALSE(FolderWorkers::any(folder)) << "at work before anything ran";
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Waiting program;
        ASSERT_TRUE(program.start(each.arguments, each.workingFolder));
        EXPECT_EQ(FolderWorkers::any(folder), each.atWork);
        ASSERT_TRUE(program.end());
        EXPECT_FALSE(FolderWorkers::any(folder)) << "still at work once it ended";
    }
}
