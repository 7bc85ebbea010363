#include "CatchApp/Shell/DrawnAppIcon.h"

#include "CatchApp/SelfTest/AppChecks.h"

#include <QPainter>
#include <QPixmap>

namespace CatchApp {

const QImage& DrawnAppIcon::picture()
{
    if (m_picture.isNull())
        m_picture = AppChecks::icon().scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return m_picture;
}

void DrawnAppIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, picture());
}

QPixmap DrawnAppIcon::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    return QPixmap::fromImage(picture().scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QIconEngine* DrawnAppIcon::clone() const { return new DrawnAppIcon(*this); }

QString DrawnAppIcon::key() const { return QStringLiteral("DrawnAppIcon"); }

} // namespace CatchApp
