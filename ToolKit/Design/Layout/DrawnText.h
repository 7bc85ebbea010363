#pragma once

#include <QHash>
#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>

class QWidget;

namespace ToolKit {

// A paint device that draws nothing and keeps what widgets draw on it: each
// text (a line, or a run of one look within it) and each picture, by the
// widget whose painter drew it, in that widget's coordinates. A window
// rendered on it shows the layout check every text its painters drew,
// whether they reported it or not. Main thread.
class DrawnText : public QPaintDevice {
public:
    struct Piece {
        QString text;
        // Where it lands: the advance by the font's ascent and descent.
        QRectF box;
        // Drawn in a symbol font: a picture, not words.
        bool symbol = false;
    };

    // Measures and sizes as the widget it draws (a window) does.
    explicit DrawnText(const QWidget& like);
    ~DrawnText() override;
    DrawnText(const DrawnText&) = delete;
    DrawnText& operator=(const DrawnText&) = delete;

    // The texts drawn on the widget, in the order they were drawn.
    QList<Piece> texts(const QWidget& widget) const { return m_texts.value(&widget); }
    // Where pictures (images, pixmaps) were drawn on the widget.
    QList<QRectF> pictures(const QWidget& widget) const { return m_pictures.value(&widget); }

    // Draws a window and what lies in it on the device, as QWidget::render
    // does; a widget whose graphics effect draws it through a picture of its
    // own is drawn again, without the effect, so its texts are seen too.
    void render(QWidget& root);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;

    const QWidget& m_like;
    std::unique_ptr<Engine> m_engine;
    QHash<const QWidget*, QList<Piece>> m_texts;
    QHash<const QWidget*, QList<QRectF>> m_pictures;
};

} // namespace ToolKit
