#pragma once

#include <QGraphicsEffect>

namespace Kadrel {

// Fades the bottom of a view out over a few points, so a scrolled list ends
// softly above what follows it.
class FadeOutBelow : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit FadeOutBelow(qreal height, QObject* parent = nullptr);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_height;
};

} // namespace Kadrel
