#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace Leafrin {

class ThumbnailCache;

// A page's picture from the shared cache on white paper with a soft shadow,
// fitted into a fixed frame keeping the page's shape. The picture is asked
// for when the thumb is made and drawn as soon as it is in. The shadow falls
// outside the frame, so Qt's drop shadow effect casts it.
class PageThumb : public QWidget {
    Q_OBJECT
public:
    struct Shadow {
        qreal lightOpacity;
        qreal darkOpacity;
        qreal radius;
        QPointF offset;
    };

    // The document's bytes are only asked for when the page is not cached yet.
    PageThumb(ThumbnailCache* cache, const QUuid& owner, const std::function<QByteArray()>& pdf,
              const std::optional<QString>& password, int index, int side, QSizeF pageSize, QSize frame, Shadow shadow,
              QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    bool hasPicture() const;
    // The paper inside the widget.
    QRectF paperRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThumbnailCache* m_cache;
    QString m_key;
    QSizeF m_page;
    QSize m_frame;
    Shadow m_shadow;
};

} // namespace Leafrin
