#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace Kadrel {

// Where a screenshot's bytes come from: a file or data in memory (a drop, the
// clipboard). Decoding happens on the caller's thread.
class ImageSource {
public:
    static ImageSource file(const QString& path);
    static ImageSource data(const QByteArray& bytes);

    struct Picture {
        QImage image;     // upright, sRGB, premultiplied RGBA
        double dpi = 72;  // horizontal resolution; 72 when the file has none
    };

    // The first picture, turned upright by its orientation and brought to
    // sRGB; none for anything that is not a readable picture, or one larger
    // than pixelLimit pixels, which is refused from its header before any of
    // it is decoded.
    std::optional<Picture> decode(qint64 pixelLimit) const;
    std::optional<Picture> decode() const;

    // The file's path; empty for data.
    const QString& path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_bytes;
    bool m_isFile = false;
};

} // namespace Kadrel
