#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <memory>
#include <vector>

namespace CatchApp {

// Turns the film's frames into an H.264 MP4 through the ffmpeg program: raw
// 1920 × 1080 BGRA frames (premultiplied, the byte order of QImage's
// ARGB32_Premultiplied on this machine) go down a pipe into its standard
// input. Each frame is one blocking write, which paces the film to the
// encoder. Its messages go to the film's own standard output and error.
// A write after ffmpeg has died must fail with EPIPE rather than end the
// process: the film mode ignores SIGPIPE.
class Encoder {
public:
    static constexpr int width = 1920;
    static constexpr int height = 1080;
    static constexpr qsizetype frameBytes = qsizetype(width) * height * 4;

    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Starts the program ("FFMPEG" when set, used as a path, else ffmpeg on
    // the search path); none with the reason in `error` when it cannot start.
    static std::unique_ptr<Encoder> start(const QString& output, double fps, QString* error);

    // The program's 24 arguments after its name.
    static QStringList arguments(const QString& output, double fps);
    // A rate as the shortest decimal that reads back the same, always with a point.
    static QString rateText(double fps);

    // The frame buffer as a picture to draw into; send() writes what it holds.
    QImage& canvas() { return m_canvas; }
    // Clears the buffer to opaque black.
    void clear();
    // Draws a picture of any size stretched over a black frame and sends it.
    void write(const QImage& picture);
    // Sends the buffer as it is.
    void send();
    // Ends the input and waits for the program; ok() is then the result.
    void finish();

    bool ok() const { return m_ok; }

private:
    Encoder() = default;

    pid_t m_child = -1;
    int m_pipe = -1;
    std::vector<uchar> m_buffer;
    QImage m_canvas;
    bool m_ok = true;
};

} // namespace CatchApp
