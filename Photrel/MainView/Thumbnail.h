#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <QImage>
#include <QUrl>

namespace Photrel {

// A listed picture's 44-point thumbnail: the picture filling a rounded well,
// or a photo symbol until (or unless) one could be made. The picture is asked
// of the shared thumbnail loader when the view is made or its file changes.
class Thumbnail : public ToolKit::FrostWidget {
    Q_OBJECT
public:
    explicit Thumbnail(const QUrl& url, QWidget* parent = nullptr);

    static constexpr int side = 44;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    bool hasPicture() const { return !m_image.isNull(); }

    QSize sizeHint() const override { return QSize(side, side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;

private:
    void load();

    QUrl m_url;
    QImage m_image;
    quint64 m_request = 0;
};

} // namespace Photrel
