#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace Catch {

class SidePictures;

// The small picture of a result's file: the file's type glyph at once, and
// its thumbnail once that has been made; a file that cannot be pictured
// keeps its glyph.
class Thumbnail : public QWidget {
    Q_OBJECT
public:
    Thumbnail(const QUrl& url, SidePictures& pictures, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    // Whether the thumbnail replaced the glyph.
    bool hasPicture() const { return !m_image.isNull(); }
    // The glyph shown until then.
    QString glyph() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void take();

    QUrl m_url;
    QPointer<SidePictures> m_pictures;
    QImage m_image;
};

} // namespace Catch
