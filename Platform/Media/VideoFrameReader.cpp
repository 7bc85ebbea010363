#include "Platform/Media/VideoFrameReader.h"

#include "Platform/Media/FramePainter.h"
#include "Platform/Media/VideoDecoder.h"

namespace Platform {

struct VideoFrameReader::State {
    std::unique_ptr<VideoDecoder> decoder;
    std::unique_ptr<FramePainter> painter;
    QSize natural;
    QTransform transform;
    double duration = 0;
};

VideoFrameReader::VideoFrameReader(std::unique_ptr<State> state) : m_state(std::move(state)) {}

VideoFrameReader::~VideoFrameReader() = default;

std::unique_ptr<VideoFrameReader> VideoFrameReader::open(const QString& path, QString* error)
{
    auto state = std::make_unique<State>();
    state->decoder = VideoDecoder::open(path, error);
    if (!state->decoder)
        return nullptr;
    const MediaInput& input = state->decoder->input();
    const AVCodecParameters* parameters = input.videoStream()->codecpar;
    state->natural = QSize(parameters->width, parameters->height);
    if (state->natural.isEmpty()) {
        if (error)
            *error = QStringLiteral("The video stream has no picture size.");
        return nullptr;
    }
    state->transform = input.displayTransform();
    state->duration = input.duration();
    state->painter = std::make_unique<FramePainter>(state->natural, state->transform);
    return std::unique_ptr<VideoFrameReader>(new VideoFrameReader(std::move(state)));
}

QSize VideoFrameReader::naturalSize() const { return m_state->natural; }
QSize VideoFrameReader::orientedSize() const { return m_state->painter->orientedSize(); }
QTransform VideoFrameReader::transform() const { return m_state->transform; }
double VideoFrameReader::duration() const { return m_state->duration; }
QString VideoFrameReader::lastError() const { return m_state->decoder->lastError(); }

std::optional<QImage> VideoFrameReader::frame(double seconds)
{
    const QSize whole = orientedSize();
    return frame(seconds, QRectF(QPointF(0, 0), QSizeF(whole)), whole);
}

std::optional<QImage> VideoFrameReader::frame(double seconds, const QRectF& crop, const QSize& size)
{
    const AVFrame* decoded = m_state->decoder->at(seconds);
    if (!decoded)
        return std::nullopt;
    return m_state->painter->paint(decoded, crop, size);
}

VideoFrameReader::ReadEnd VideoFrameReader::read(const QList<double>& times, const QRectF& crop, const QSize& size,
                                                 const std::function<bool(int, std::optional<QImage>)>& each,
                                                 const std::atomic_bool* cancel)
{
    for (int i = 0; i < times.size(); ++i) {
        if (cancel && cancel->load())
            return ReadEnd::cancelled;
        if (!each(i, frame(times[i], crop, size)))
            return ReadEnd::stopped;
    }
    if (cancel && cancel->load())
        return ReadEnd::cancelled;
    return ReadEnd::finished;
}

} // namespace Platform
