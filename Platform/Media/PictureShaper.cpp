#include "Platform/Media/PictureShaper.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <cmath>

namespace Platform {
namespace {

int unit(double value) { return value > 0.5 ? 1 : (value < -0.5 ? -1 : 0); }

// The display transform as FFmpeg's quarter-turn and flip filters. Angles in
// between are taken to the nearest quarter turn.
QString turnFilters(const QTransform& display)
{
    double a = display.m11(), b = display.m12(), c = display.m21(), d = display.m22();
    const double scaleX = std::hypot(a, b), scaleY = std::hypot(c, d);
    if (scaleX > 0) {
        a /= scaleX;
        b /= scaleX;
    }
    if (scaleY > 0) {
        c /= scaleY;
        d /= scaleY;
    }
    if (std::abs(a) >= std::abs(b)) {
        b = 0;
        a = a < 0 ? -1 : 1;
    } else {
        a = 0;
        b = b < 0 ? -1 : 1;
    }
    if (std::abs(d) >= std::abs(c)) {
        c = 0;
        d = d < 0 ? -1 : 1;
    } else {
        d = 0;
        c = c < 0 ? -1 : 1;
    }
    // (x, y) goes to (a x + c y, b x + d y).
    const int ia = unit(a), ib = unit(b), ic = unit(c), id = unit(d);
    if (ia == 1 && id == 1)
        return {};
    if (ia == -1 && id == -1)
        return QStringLiteral("hflip,vflip");
    if (ia == -1 && id == 1)
        return QStringLiteral("hflip");
    if (ia == 1 && id == -1)
        return QStringLiteral("vflip");
    if (ib == 1 && ic == -1)
        return QStringLiteral("transpose=clock");
    if (ib == -1 && ic == 1)
        return QStringLiteral("transpose=cclock");
    if (ib == 1 && ic == 1)
        return QStringLiteral("transpose=cclock_flip");  // a plain transpose
    return QStringLiteral("transpose=clock_flip");
}

} // namespace

PictureShaper::PictureShaper(const QTransform& display, const QRectF& crop, QSize output, int fps)
    : m_display(display), m_crop(crop), m_output(output), m_fps(fps), m_out(makeFrame())
{
}

QString PictureShaper::chain(QSize stored) const
{
    QStringList filters;
    if (const QString turn = turnFilters(m_display); !turn.isEmpty())
        filters << turn;
    const QRectF upright = QTransform(m_display.m11(), m_display.m12(), m_display.m21(), m_display.m22(), 0, 0)
                               .mapRect(QRectF(QPointF(0, 0), QSizeF(stored)));
    const QSize uprightSize(static_cast<int>(std::lround(upright.width())), static_cast<int>(std::lround(upright.height())));
    const QRect crop = m_crop.isEmpty() ? QRect(QPoint(0, 0), uprightSize) : m_crop.toRect();
    if (crop != QRect(QPoint(0, 0), uprightSize))
        filters << QStringLiteral("crop=%1:%2:%3:%4:exact=1").arg(crop.width()).arg(crop.height()).arg(crop.x()).arg(crop.y());
    filters << QStringLiteral("scale=%1:%2:flags=bicubic:out_color_matrix=bt709:out_range=tv")
                   .arg(m_output.width())
                   .arg(m_output.height());
    filters << QStringLiteral("format=yuv420p") << QStringLiteral("setsar=1");
    return filters.join(u',');
}

bool PictureShaper::build(const AVFrame* decoded)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph) {
        m_error = mediaErrorText(AVERROR(ENOMEM));
        return false;
    }
    // One thread: scaling in slices, one a thread, gives pictures that
    // follow the machine's processor count.
    m_graph->nb_threads = 1;
    const AVRational aspect = decoded->sample_aspect_ratio.num > 0 ? decoded->sample_aspect_ratio : AVRational{1, 1};
    const QString args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/%4:pixel_aspect=%5/%6")
                             .arg(decoded->width)
                             .arg(decoded->height)
                             .arg(decoded->format)
                             .arg(m_fps)
                             .arg(aspect.num)
                             .arg(aspect.den);
    int code = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", args.toUtf8().constData(),
                                            nullptr, m_graph.get());
    if (code >= 0)
        code = avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                            m_graph.get());
    if (code >= 0) {
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_source;
        outputs->pad_idx = 0;
        outputs->next = nullptr;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_sink;
        inputs->pad_idx = 0;
        inputs->next = nullptr;
        const QByteArray text = chain(QSize(decoded->width, decoded->height)).toUtf8();
        code = avfilter_graph_parse_ptr(m_graph.get(), text.constData(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
    }
    if (code >= 0)
        code = avfilter_graph_config(m_graph.get(), nullptr);
    if (code < 0) {
        m_error = mediaErrorText(code);
        m_graph.reset();
        return false;
    }
    m_width = decoded->width;
    m_height = decoded->height;
    m_format = decoded->format;
    return true;
}

AVFrame* PictureShaper::shape(const AVFrame* decoded)
{
    if (!m_graph || decoded->width != m_width || decoded->height != m_height || decoded->format != m_format) {
        if (!build(decoded))
            return nullptr;
    }
    FrameOwner copy(av_frame_clone(decoded));
    if (!copy) {
        m_error = mediaErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    copy->pts = 0;
    if (const int code = av_buffersrc_add_frame(m_source, copy.get()); code < 0) {
        m_error = mediaErrorText(code);
        return nullptr;
    }
    av_frame_unref(m_out.get());
    if (const int code = av_buffersink_get_frame(m_sink, m_out.get()); code < 0) {
        m_error = mediaErrorText(code);
        return nullptr;
    }
    return m_out.get();
}

} // namespace Platform
