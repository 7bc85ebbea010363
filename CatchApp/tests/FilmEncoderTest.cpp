/*
 * Checks how pictures reach ffmpeg: the command line, the raw bytes the program reads and how its
 * failure shows in ok(). The FFMPEG variable names the program to run, so most of this works with
 * small shell scripts, and only the last test needs the real one. A run goes from start() through
 * the frames to finish(), and ok() is read after that. The variable and the SIGPIPE handler belong
 * to the whole process, so the fixture saves both and puts them back.
 */
#include "CatchApp/Film/Encoder/Encoder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using CatchApp::Encoder;

namespace {

// Points FFMPEG at a program while it lives; the film mode's SIGPIPE rule holds meanwhile.
class FilmEncoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // qgetenv gives an empty value both for an unset variable and for an empty one; this flag
        // lets TearDown restore the right one.
        m_hadFfmpeg = qEnvironmentVariableIsSet("FFMPEG");
        m_ffmpeg = qgetenv("FFMPEG");
        // By default, writing to a pipe whose reader has gone kills the process. With the signal
        // ignored the write fails instead, and the encoder can report it.
        m_pipe = std::signal(SIGPIPE, SIG_IGN);
        // Comes after the saving, because googletest runs TearDown even when SetUp fails here.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        std::signal(SIGPIPE, m_pipe);
        if (m_hadFfmpeg)
            qputenv("FFMPEG", m_ffmpeg);
        else
            qunsetenv("FFMPEG");
    }

    // A shell script standing in for ffmpeg.
    QString standIn(const char* name, const QByteArray& body)
    {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        // The script must be closed before it is run: that flushes its text, and Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir folder;

private:
    bool m_hadFfmpeg = false;
    QByteArray m_ffmpeg;
    void (*m_pipe)(int) = nullptr;
};

} // namespace

TEST_F(FilmEncoderTest, PassesTheTwentyFourArguments)
{
    const QStringList expected{"-y",      "-v",       "error",      "-f",      "rawvideo",  "-pix_fmt", "bgra",
                               "-s",      "1920x1080", "-r",        "30.0",    "-i",        "-",        "-c:v",
                               "libx264", "-preset",  "slow",       "-crf",    "14",        "-pix_fmt", "yuv420p",
                               "-movflags", "+faststart", "/out/promo.mp4"};
    EXPECT_EQ(Encoder::arguments("/out/promo.mp4", 30), expected);
    QStringList other = expected;
    // Item 10 is the value after "-r", so the rate changes that one argument and nothing else.
    other[10] = "29.97";
    EXPECT_EQ(Encoder::arguments("/out/promo.mp4", 29.97), other);
    EXPECT_EQ(Encoder::arguments("x", 24).size(), 24);
    struct Case {
        double fps;
        const char* text;
    };
    // A whole rate keeps one decimal, 30 as "30.0", while 24000 / 1001 keeps all its digits
    // instead of being rounded to 23.976.
    for (const Case& c : {Case{30, "30.0"}, Case{29.97, "29.97"}, Case{10, "10.0"}, Case{0.5, "0.5"},
                          Case{24000.0 / 1001, "23.976023976023978"}})
        EXPECT_EQ(Encoder::rateText(c.fps), QString::fromLatin1(c.text));
}

TEST_F(FilmEncoderTest, AMissingProgramCannotStart)
{
    qputenv("FFMPEG", folder.filePath("no-such-ffmpeg").toLocal8Bit());
    QString error;
    // A failed start gives no encoder, a reason in the error text and no output file.
    EXPECT_EQ(Encoder::start(folder.filePath("out.mp4"), 30, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.filePath("out.mp4")));
}

TEST_F(FilmEncoderTest, AProgramThatGoesAwayOrFailsTurnsTheResultOff)
{
    struct Case {
        const char* name;
        QByteArray body;
        int frames;
    };
    // One exits at once, so later frames meet a closed pipe; one reads everything and fails.
    const Case cases[] = {{"gone", "exit 0", 4}, {"fails", "cat > /dev/null\nexit 1", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("FFMPEG", standIn(c.name, c.body).toLocal8Bit());
        QString error;
        std::unique_ptr<Encoder> encoder = Encoder::start(folder.filePath("out.mp4"), 30, &error);
        ASSERT_NE(encoder, nullptr) << error.toStdString();
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int i = 0; i < c.frames; ++i)
            encoder->write(picture);
        encoder->finish();
        // Read only after finish(): the "fails" script takes every byte, so nothing but its exit
        // code 1 tells that it failed.
        EXPECT_FALSE(encoder->ok());
    }
}

TEST_F(FilmEncoderTest, AStandInSeesBlackFilledStretchedFrames)
{
    const QString copy = folder.filePath("frames.raw");
    // The script ignores its arguments and saves its standard input, so the file holds exactly
    // what the encoder sent.
    qputenv("FFMPEG", standIn("copy", "cat > \"" + copy.toLocal8Bit() + "\"").toLocal8Bit());
    QString error;
    std::unique_ptr<Encoder> encoder = Encoder::start(folder.filePath("out.mp4"), 30, &error);
    ASSERT_NE(encoder, nullptr) << error.toStdString();
    // The picture is 2:1 and the frame 16:9. Red in both opposite corners below therefore means
    // stretching, with no bars left at the edges.
    QImage small(4, 2, QImage::Format_ARGB32);
    small.fill(QColor(255, 0, 0, 255));
    encoder->write(small);
    QImage clear(4, 2, QImage::Format_ARGB32);
    // A transparent picture covers nothing, so any red left over from the first frame would show
    // through.
    clear.fill(Qt::transparent);
    encoder->write(clear);
    encoder->finish();
    EXPECT_TRUE(encoder->ok());
    QFile raw(copy);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    ASSERT_EQ(bytes.size(), 2 * Encoder::frameBytes);
    // Blue, green, red, alpha: red everywhere in the first, opaque black (nothing kept) in the second.
    const auto pixel = [&](qsizetype frame, int x, int y) { return bytes.mid(frame * Encoder::frameBytes + (y * 1920 + x) * 4, 4); };
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(pixel(0, 0, 0), QByteArray("\x00\x00\xff\xff", 4));
    EXPECT_EQ(pixel(0, 1919, 1079), QByteArray("\x00\x00\xff\xff", 4));
    EXPECT_EQ(pixel(1, 960, 540), QByteArray("\x00\x00\x00\xff", 4));
}

TEST_F(FilmEncoderTest, TheRealProgramMakesAnH264Film)
{
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || ffprobe.isEmpty())
        GTEST_FAIL() << "ffmpeg is not installed (scripts/install-deps)";
    // Keeps a program named in the caller's environment from being used in place of the installed
    // one.
    qunsetenv("FFMPEG");
    const QString out = folder.filePath("three.mp4");
    QString error;
    std::unique_ptr<Encoder> encoder = Encoder::start(out, 10, &error);
    ASSERT_NE(encoder, nullptr) << error.toStdString();
    for (int i = 0; i < 3; ++i) {
        // The other way to send a frame: clear the encoder's own canvas, draw on it and send it,
        // without handing over a picture.
        encoder->clear();
        encoder->canvas().fill(QColor(40 * i, 90, 160));
        encoder->send();
    }
    encoder->finish();
    EXPECT_TRUE(encoder->ok());
    QProcess probe;
    // With -count_frames the probe decodes the film and counts real frames, rather than trusting a
    // number in the file's header.
    probe.start(ffprobe, {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                          "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", out});
    ASSERT_TRUE(probe.waitForFinished(-1));
    EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), "h264,1920,1080,3");
}
