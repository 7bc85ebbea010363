/*
 * Runs ffmpeg as a child process and feeds it frames through a pipe. Starting gives an object that
 * owns the child, the pipe's write end and one frame buffer, which the canvas image shares. Frames
 * are drawn into that buffer and sent whole, and finishing closes the pipe and collects the exit
 * status. A failure at any step after the start clears one result flag, which is never set again.
 */
#include "CatchApp/Film/Encoder/Encoder.h"

#include "Platform/Files/Descriptor.h"

#include <QPainter>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace CatchApp {

QString Encoder::rateText(double fps)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, fps);
    QString rate = QString::fromLatin1(text, written.ptr - text);
    // 30 becomes "30.0" and 29.97 stays as it is. The other two letters catch exponents and "inf"
    // or "nan", where an added ".0" would spoil the text.
    if (!rate.contains(u'.') && !rate.contains(u'e') && !rate.contains(u'n'))
        rate += QStringLiteral(".0");
    return rate;
}

// Order matters: options before "-i" describe the raw input and those after it the output, which
// is why the pixel format appears twice.
QStringList Encoder::arguments(const QString& output, double fps)
{
    return {QStringLiteral("-y"),       QStringLiteral("-v"),         QStringLiteral("error"),
            QStringLiteral("-f"),       QStringLiteral("rawvideo"),   QStringLiteral("-pix_fmt"),
            QStringLiteral("bgra"),     QStringLiteral("-s"),         QStringLiteral("%1x%2").arg(width).arg(height),
            QStringLiteral("-r"),       rateText(fps),                QStringLiteral("-i"),
            QStringLiteral("-"),        QStringLiteral("-c:v"),       QStringLiteral("libx264"),
            QStringLiteral("-preset"),  QStringLiteral("slow"),       QStringLiteral("-crf"),
            QStringLiteral("14"),       QStringLiteral("-pix_fmt"),   QStringLiteral("yuv420p"),
            QStringLiteral("-movflags"), QStringLiteral("+faststart"), output};
}

std::unique_ptr<Encoder> Encoder::start(const QString& output, double fps, QString* error)
{
    const auto fail = [&](const QString& why) -> std::unique_ptr<Encoder> {
        if (error)
            *error = why;
        return nullptr;
    };
    const bool named = qEnvironmentVariableIsSet("FFMPEG");
    const QByteArray program = named ? qgetenv("FFMPEG") : QByteArrayLiteral("ffmpeg");

    int ends[2];
    // Close-on-exec keeps the child from inheriting the write end, with which it would never see
    // its input end. The copy made on standard input doesn't carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return fail(QStringLiteral("couldn't make a pipe for ffmpeg: ") + QString::fromLocal8Bit(std::strerror(errno)));
    // A deeper pipe lets the encoder read a whole frame at once.
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);

    QList<QByteArray> words{program};
    for (const QString& argument : arguments(output, fps))
        words << argument.toLocal8Bit();
    // The pointers lead into the byte arrays above, so that list must be complete before this loop
    // and stay unchanged until the spawn.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    pid_t child = -1;
    // A named program is used as the path it is; the fallback is searched for.
    const int started = named ? posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ)
                              : posix_spawnp(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the read end held only by the child, a write after its death fails instead of filling
    // the pipe and blocking.
    close(ends[0]);
    if (started != 0) {
        close(ends[1]);
        return fail(QStringLiteral("couldn't start %1: %2")
                        .arg(QString::fromLocal8Bit(program), QString::fromLocal8Bit(std::strerror(started))));
    }

    std::unique_ptr<Encoder> encoder(new Encoder);
    encoder->m_child = child;
    encoder->m_pipe = ends[1];
    encoder->m_buffer.assign(static_cast<size_t>(frameBytes), 0);
    // The image uses the buffer's memory without copying it, so the buffer must not be resized. A
    // copy of the canvas held while drawing would make the image detach, and send() would then
    // write old bytes.
    encoder->m_canvas = QImage(encoder->m_buffer.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    return encoder;
}

Encoder::~Encoder()
{
    if (m_pipe >= 0 || m_child > 0)
        finish();
}

void Encoder::clear() { m_canvas.fill(QColor(0, 0, 0)); }

void Encoder::write(const QImage& picture)
{
    clear();
    {
        QPainter painter(&m_canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), picture);
    }
    send();
}

void Encoder::send()
{
    if (m_pipe < 0) {
        m_ok = false;
        return;
    }
    // EPIPE: the program has gone; later frames are still tried.
    if (Platform::Descriptor::writeAll(m_pipe, reinterpret_cast<const char*>(m_buffer.data()), m_buffer.size()) != 0)
        m_ok = false;
}

// The pipe closes first because ffmpeg ends only when its input does; waiting first would hang.
// Both handles are reset, so a second call, or the destructor's, does nothing. Death by a signal
// counts as failure, as does a nonzero exit code.
void Encoder::finish()
{
    if (m_pipe >= 0) {
        close(m_pipe);
        m_pipe = -1;
    }
    if (m_child > 0) {
        int status = 0;
        pid_t waited;
        do
            waited = waitpid(m_child, &status, 0);
        while (waited < 0 && errno == EINTR);
        m_child = -1;
        if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            m_ok = false;
    }
}

} // namespace CatchApp
