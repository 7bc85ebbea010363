#pragma once

#include <QWidget>

namespace Lexmond {

// A document window with an article in it, drawn for the grabber's pictures
// of its overlay: a title bar with three window buttons and a file name, a
// serif heading, a paragraph and a dark video card with a caption.
class MockDocument : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    static constexpr QSize pictureSize{760, 560};
    QSize sizeHint() const override { return pictureSize; }

    // The document in a rectangle of a picture, shadow included.
    static void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Lexmond
