#pragma once

#include <QIconEngine>
#include <QImage>

namespace CatchApp {

// The application's own drawing as an icon, drawn the first time a size of
// it is asked for: from a build tree, where the icon theme has no Kesp icon,
// a quiet start that shows no window never pays for the drawing (a blurred
// shadow at 1024 px, and the picture library it loads).
class DrawnAppIcon : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    const QImage& picture();

    QImage m_picture;
};

} // namespace CatchApp
