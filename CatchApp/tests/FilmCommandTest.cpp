// The film command run as the program itself: exit status, output, files.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPictures = QStringLiteral(KESP_FILM_PICTURES);

// The short "upload" film: the photo is dropped on "Make it a JPG" and the
// JPG is pulled out into the page. At 4 frames a second, a frame each
// quarter second, the still at 3.5 s among them: at 10 the program's
// drawing of 80 frames at full size took 70 s of a loaded machine.
QByteArray uploadScript(const QByteArray& scene = "upload", bool camera = true)
{
    QByteArray json = R"({"fps": 4, "duration": 8, "scene": ")" + scene + R"(", "end": 7, "stills": [3.5],
  "lines": [{"say": "Drop a photo on the notch", "start": 0.4, "end": 2.4},
            {"say": "Pull the JPG out", "caption": "Pull the JPG into the form", "start": 4.2, "end": 6.2}],
  "pointer": [{"t": 0, "at": "file"}, {"t": 0.6, "at": "file", "press": true}, {"t": 1.3, "at": "zone"},
              {"t": 2.2, "at": "tile:photrel.jpg", "release": true},
              {"t": 4.4, "at": "result", "press": true}, {"t": 5.4, "at": "dest", "release": true},
              {"t": 6.2, "at": "rest"}])";
    if (camera)
        json += R"(, "camera": [{"t": 0, "shot": "wide"}, {"t": 1.0, "shot": "island", "glide": 0.8},
              {"t": 4.6, "shot": "dest", "glide": 0.8}, {"t": 6.4, "shot": "wide", "glide": 0.5}])";
    return json + "}";
}

struct FilmRun {
    int status = -1;
    bool crashed = true;
    QString out;
    QString err;
    QStringList filmLines() const
    {
        QStringList lines;
        for (const QString& line : out.split('\n'))
            if (line.startsWith("film: "))
                lines << line;
        return lines;
    }
};

class FilmCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath("tmp")));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    FilmRun kesp(const QStringList& arguments, const QHash<QString, QString>& extra = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        environment.insert("TMPDIR", home.filePath("tmp"));
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        environment.remove("FFMPEG");
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESP_BINARY), arguments);
        FilmRun run;
        // However long a busy machine takes to make the film: the entry's
        // own time bound is what stops a hang.
        if (!process.waitForFinished(-1))
            return run;
        run.crashed = process.exitStatus() != QProcess::NormalExit;
        run.status = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir home;
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(FilmCommandTest, MakesTheUploadFilmWithItsStillAndEvents)
{
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    ASSERT_FALSE(ffprobe.isEmpty()) << "ffmpeg is not installed (scripts/install-deps)";
    ASSERT_TRUE(QDir().mkpath(kPictures));
    const QString out = QDir(kPictures).filePath("upload.mp4");
    QFile::remove(out);
    const FilmRun run = kesp({"--film", write("upload.json", uploadScript()), out});
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    const auto has = [&](const QString& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(start); });
    };
    EXPECT_TRUE(has("film: tile 0 photrel.jpg \"Make it a JPG\" ways: [")) << run.out.toStdString();
    EXPECT_TRUE(has("film: facts "));
    EXPECT_TRUE(has("film: 32 frames in"));
    EXPECT_TRUE(has("frame 0 of 32, "));

    QProcess probe;
    probe.start(ffprobe, {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                          "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", out});
    ASSERT_TRUE(probe.waitForFinished(-1));
    EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), "h264,1920,1080,32");

    const QImage still(QDir(kPictures).filePath("upload.03.50.png"));
    EXPECT_EQ(still.size(), QSize(1920, 1080));

    const QJsonArray events = QJsonDocument::fromJson(contentsOf(QDir(kPictures).filePath("upload.events.json"))).array();
    QStringList whats;
    double last = -1;
    for (const QJsonValue& event : events) {
        whats << event.toObject().value("what").toString();
        EXPECT_GE(event.toObject().value("t").toDouble(), last);
        last = event.toObject().value("t").toDouble();
    }
    for (const char* what : {"press", "release", "drop", "done", "pull", "deliver"})
        EXPECT_TRUE(whats.contains(what)) << what << " in " << whats.join(' ').toStdString();
}

TEST_F(FilmCommandTest, StillsOnlyWritesTheSameStillsAndNoFilm)
{
    const QString script = write("upload.json", uploadScript());
    QList<QByteArray> stills;
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const QString out = home.filePath(QStringLiteral("%1/promo.mp4").arg(QLatin1String(name)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(out).path()));
        const FilmRun run = kesp({"--stills-only", "--film", script, out});
        EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        const QString still = home.filePath(QStringLiteral("%1/promo.03.50.png").arg(QLatin1String(name)));
        EXPECT_EQ(QImage(still).size(), QSize(1920, 1080));
        EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("%1/promo.events.json").arg(QLatin1String(name)))));
        stills << contentsOf(still);
    }
    ASSERT_FALSE(stills.first().isEmpty());
    EXPECT_EQ(stills.first(), stills.last());
}

TEST_F(FilmCommandTest, FailuresEndWithOneFilmLine)
{
    // Something of the user's beside the temporary folder, where "../../sentinel" would lead.
    ASSERT_TRUE(QDir().mkpath(home.filePath("sentinel")));
    write("sentinel/keep.txt", "mine");
    struct Case {
        const char* name;
        QByteArray script;
        QHash<QString, QString> environment;
        const char* says;
    };
    const Case cases[] = {
        {"no camera", uploadScript("upload", false), {}, "film: the script's \"camera\" is missing"},
        {"unknown scene", uploadScript("Upload"), {}, "film: unknown scene Upload"},
        {"a scene that climbs out", uploadScript("../../sentinel"), {}, "film: unknown scene ../../sentinel"},
        {"missing ffmpeg", uploadScript(), {{"FFMPEG", home.filePath("no-such-ffmpeg")}}, "film: couldn't start"},
        {"not JSON", "{\"fps\": ", {}, "film: the script is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilmRun run = kesp({"--film", write("script.json", c.script), home.filePath("out.mp4")}, c.environment);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.status, 1);
        const QStringList lines = run.filmLines();
        ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
        EXPECT_TRUE(lines.first().startsWith(QLatin1String(c.says))) << lines.first().toStdString();
        EXPECT_FALSE(QFile::exists(home.filePath("out.mp4")));
    }
    EXPECT_EQ(contentsOf(home.filePath("sentinel/keep.txt")), "mine");
    EXPECT_FALSE(QDir(home.filePath("tmp/KespFilm/Upload")).exists());
}

TEST_F(FilmCommandTest, AnFfmpegThatDiesMidFilmFailsTheRunButNotTheProgram)
{
    const QString dies = write("dies.sh", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(dies, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray script = uploadScript();
    script.replace("\"duration\": 8", "\"duration\": 1");
    const FilmRun run = kesp({"--film", write("short.json", script), home.filePath("out.mp4")}, {{"FFMPEG", dies}});
    EXPECT_FALSE(run.crashed) << "ended by a signal";
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains("film: 4 frames in")) << run.out.toStdString();
}

TEST_F(FilmCommandTest, AFilmWithoutItsPathsPrintsTheUsage)
{
    for (const QStringList& arguments : {QStringList{"--film", write("s.json", uploadScript())}, QStringList{"--film"}}) {
        const FilmRun run = kesp(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains("usage: kesp")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--film needs a script and an output path"));
        EXPECT_TRUE(run.out.isEmpty());
    }
}
