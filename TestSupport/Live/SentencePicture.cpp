#include "TestSupport/Live/SentencePicture.h"

#include <QFont>
#include <QPainter>

namespace TestSupport {

QImage sentencePicture(const QString& sentence)
{
    QImage image(760, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(40, 70), sentence);
    return image;
}

} // namespace TestSupport
