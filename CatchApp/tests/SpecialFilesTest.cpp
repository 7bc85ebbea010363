// Named pipes and devices dressed as pictures, PDFs and videos: every job any
// tool offers for them, and the file facts of the island, end at once with
// a plain message instead of waiting for ever or reading without end.
#include "Catch/Engine/FileFacts.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/BoundedRun.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

struct Special {
    const char* name;
    bool pipe;  // a named pipe; otherwise a link to /dev/zero
};

const Special kSpecials[] = {
    {"Holiday.jpg", true}, {"Noise.png", false}, {"Report.pdf", true},
    {"Clip.mp4", true},    {"Endless.mov", false}, {"Notes.zip", true},
};

class SpecialFiles : public ::testing::TestWithParam<Special> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QString::fromLatin1(GetParam().name));
        if (GetParam().pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    }

    QTemporaryDir folder;
    QString path;
};

} // namespace

TEST_P(SpecialFiles, EveryOfferedJobEndsAtOnceSayingItIsNoRegularFile)
{
    const QList<QUrl> files{QUrl::fromLocalFile(path)};
    int ran = 0;
    for (const ToolKit::ToolType& type : CatchApp::Rack::tools()) {
        const QString tool = type.info().id;
        auto jobs = std::make_shared<QList<ToolKit::FileJob>>();
        ASSERT_TRUE(TestSupport::endsWithin(20s, [type, files, jobs] { *jobs = type.fileJobs(files); })) << tool.toStdString();
        for (const ToolKit::FileJob& job : *jobs) {
            if (job.opens)
                continue;  // handed to the tool's window, not run here
            SCOPED_TRACE((tool + u'/' + job.id).toStdString());
            auto message = std::make_shared<QString>();
            ASSERT_TRUE(TestSupport::endsWithin(20s, [type, files, id = job.id, message] {
                try {
                    type.runFileJob(id, files);
                    *message = QStringLiteral("(it worked)");
                } catch (const ToolKit::FileJobError& error) {
                    *message = error.message();
                }
            }));
            EXPECT_EQ(*message, QStringLiteral("That isn't a regular file."));
            ++ran;
        }
    }
    EXPECT_GE(ran, 1) << "some tool offers a job for " << GetParam().name;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QString::fromLatin1(GetParam().name)})
        << "no job left anything behind";
}

TEST_P(SpecialFiles, TheIslandsFactsAndTheShelfsPictureEndAtOnce)
{
    const QList<QUrl> files{QUrl::fromLocalFile(path)};
    auto facts = std::make_shared<Catch::FileFacts>();
    auto thumbnail = std::make_shared<QImage>();
    ASSERT_TRUE(TestSupport::endsWithin(20s, [files, facts, thumbnail, path = path] {
        *facts = Catch::FileFacts::loaded(files, Catch::FileFacts::quick(files, false));
        *thumbnail = Platform::ThumbnailService::picture(path, 128);
    }));
    EXPECT_EQ(facts->line, QStringLiteral("That isn't a regular file."));
    EXPECT_FALSE(facts->picture);
    EXPECT_TRUE(thumbnail->isNull());
}

INSTANTIATE_TEST_SUITE_P(PipesAndDevices, SpecialFiles, ::testing::ValuesIn(kSpecials), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == '.')
            c = '_';
    }
    return name;
});
