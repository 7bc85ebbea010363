// Files another program promises (an archive manager's, through X direct
// save) are known only by stand-in names and types while the drag is in the
// air; what comes on the drop may be something else. The real tools' jobs,
// dropped on the island's tiles the way a person does, run only on what they
// are offered for, and otherwise say what they can't work on, never that
// they were done with it.
#include "Catch/tests/CatcherFixture.h"

#include "CatchApp/Registry/Rack.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Loopra/SelfTest/MovieWriter.h"

#include <QBuffer>

namespace {

using Phase = Catch::NotchModel::Phase;

// The eight tools, offered and run as the application does; a job that
// opens its tool is only noted.
class EightTools : public TestProvider {
public:
    Catch::CatchOffers jobs(const QList<QUrl>& files) override { return CatchApp::Rack::allJobs(files); }
    std::optional<ToolKit::ToolType> tool(const QString& id) override { return CatchApp::Rack::toolType(id); }
};

QByteArray jpeg()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

QByteArray pdf(const QString& words) { return Leafrin::SampleDocuments::textPdf({{words}}); }

class NotchJobsForWhatCame : public CatcherFixture {
public:
    NotchJobsForWhatCame() { provider = std::make_shared<EightTools>(); }

    // Where the tool's job takes a drop on the island: its tile, or its way
    // on the tile of its family; none when the island shows it nowhere.
    std::optional<QPointF> spotOf(const QString& tool, const QString& job) const
    {
        const auto& choices = catcher->model().choices();
        for (int tile = 0; tile < choices.size(); ++tile) {
            const Catch::NotchChoice& choice = choices[tile];
            for (int way = 0; way < choice.ways.size(); ++way) {
                if (choice.ways[way].tool == tool && choice.ways[way].job.id == job)
                    return PlaceholderStage::wayFrame(tile, way).center();
            }
            if (choice.ways.isEmpty() && choice.job.tool == tool && choice.job.job.id == job)
                return tileCentre(tile);
        }
        return std::nullopt;
    }

    const Catch::NotchResult& shown() const { return *catcher->model().result(); }
};

} // namespace

TEST_F(NotchJobsForWhatCame, EachJobSaysWhatItCannotWorkOnAndRunsOnWhatItIsFor)
{
    // A short video, for the job that takes one at a time.
    QByteArray video;
    {
        Loopra::SelfTest::MovieSpec spec;
        spec.width = 160;
        spec.height = 90;
        spec.duration = 0.5;
        spec.fps = 10;
        const QString path = folder.filePath(QStringLiteral("clip.mp4"));
        ASSERT_FALSE(Loopra::SelfTest::makeMovie(spec, path).has_value());
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        video = made.readAll();
    }
    const QByteArray picture = jpeg();
    const QByteArray letter = pdf(QStringLiteral("Dear reader"));

    struct Case {
        const char* name;
        QStringList promised;  // the types the drag names
        QString tool;
        QString job;
        QList<Sent> came;
        QString said;  // the failure's words; none: the job ran
    };
    const QString pdfType = QStringLiteral("com.adobe.pdf");
    const QString videoType = QStringLiteral("public.mpeg-4");
    const QString jpegType = QStringLiteral("public.jpeg");
    const QList<Case> cases{
        {"a PDF for a PDF is fitted", {pdfType}, "leafrin", "fit-1mb", {{"Letter.pdf", letter}}, {}},
        {"a folder for a PDF", {pdfType}, "leafrin", "fit-1mb", {{"Letter/", {}}},
         QStringLiteral("“Under 1 MB” can't work on a folder.")},
        {"a picture for a PDF", {pdfType}, "leafrin", "fit-1mb", {{"Scan.jpg", picture}},
         QStringLiteral("“Under 1 MB” can't work on a JPG.")},
        {"a video for a video gives its still", {videoType}, "loopra", "frame", {{"Clip.mp4", video}}, {}},
        {"a picture and a folder for a video", {videoType}, "loopra", "frame",
         {{"Cover.jpg", picture}, {"Extras/", {}}},
         QStringLiteral("“Grab a picture” can't work on a JPG and a folder.")},
        {"two videos for one", {videoType}, "loopra", "frame", {{"A.mp4", video}, {"B.mp4", video}},
         QStringLiteral("“Grab a picture” takes one at a time, not 2 MP4s.")},
        {"two PDFs for one", {pdfType}, "leafrin", "words", {{"A.pdf", letter}, {"B.pdf", pdf("Second")}},
         QStringLiteral("“Copy the words” takes one at a time, not 2 PDFs.")},
        {"one PDF for two", {pdfType, pdfType}, "leafrin", "merge", {{"A.pdf", letter}},
         QStringLiteral("“Join them” takes more than one PDF.")},
        {"a PDF for a picture", {jpegType}, "leafrin", "images", {{"Letter.pdf", letter}},
         QStringLiteral("“Make it a PDF” can't work on a PDF.")},
        {"a PDF for a picture to shrink", {jpegType}, "photrel", "shrink", {{"Letter.pdf", letter}},
         QStringLiteral("“Shrink it” can't work on a PDF.")},
        {"a PDF for a picture to read", {jpegType}, "lexmond", "read", {{"Letter.pdf", letter}},
         QStringLiteral("“Read the words” can't work on a PDF.")},
        {"a JPG for a PNG to make a JPG", {QStringLiteral("public.png")}, "photrel", "jpg", {{"Shot.jpg", picture}},
         QStringLiteral("“Make it a JPG” can't work on a JPG.")},
        {"a folder for a zip", {QStringLiteral("public.zip-archive")}, "holdra", "unzip", {{"Archive/", {}}},
         QStringLiteral("“Unzip it” can't work on a folder.")},
        {"a folder for a picture to frame", {jpegType}, "kadrel", "open", {{"Shots/", {}}},
         QStringLiteral("“Put it in a frame” can't work on a folder.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCatcher();
        provider->opened.clear();
        const auto sender = openIslandForPromise(c.promised, c.came.size());
        const std::optional<QPointF> spot = spotOf(c.tool, c.job);
        ASSERT_TRUE(spot.has_value()) << "the island offers the job for the stand-ins";
        release();
        ASSERT_TRUE(catcher->drop(*board, *spot));
        sendPromised(*sender, c.came);
        ASSERT_EQ(catcher->model().phase(), Phase::done);
        const std::string said = (shown().summary + u'/' + shown().detail).toStdString();
        if (c.said.isEmpty()) {
            EXPECT_FALSE(shown().failed) << said;
            EXPECT_TRUE(catcher->lastResult().has_value()) << said;
            continue;
        }
        EXPECT_TRUE(shown().failed) << said;
        EXPECT_EQ(shown().title, QStringLiteral("That didn't work"));
        EXPECT_EQ(shown().summary, QStringLiteral("Nothing was changed"));
        EXPECT_EQ(shown().detail.toStdString(), c.said.toStdString());
        EXPECT_FALSE(catcher->lastResult().has_value()) << said;
        EXPECT_TRUE(provider->opened.isEmpty()) << "the tool was opened on it";
    }
}
