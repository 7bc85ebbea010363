#include "CatchApp/Windows/SampleFile.h"

#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/TextReport.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace CatchApp {
namespace {

constexpr int kGap = 6;
constexpr int kEdge = 2; // room for the thumbnail's shadow
constexpr int kNameHeight = 15;

QImage readThumbnail(const QUrl& url)
{
    // libvips reads HEIC as well as the rest; a shrunk decode, for a small box.
    return Platform::ThumbnailService::picture(url.toLocalFile(), SampleFile::thumbnailSize.width() * 3);
}

QRectF thumbnailRect(const QWidget& widget)
{
    return QRectF((widget.width() - SampleFile::thumbnailSize.width()) / 2.0, kEdge, SampleFile::thumbnailSize.width(),
                  SampleFile::thumbnailSize.height());
}

} // namespace

SampleFile::SampleFile(QUrl url, QWidget* parent) : QWidget(parent), m_url(std::move(url))
{
    m_thumbnail = readThumbnail(m_url);
    setToolTip(QStringLiteral("Drag me"));
    setFixedSize(width, kEdge + thumbnailSize.height() + kGap + kNameHeight + kEdge);
    setCursor(Qt::OpenHandCursor);
    runDrag = [this](QMimeData* data) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        if (!m_thumbnail.isNull())
            drag->setPixmap(QPixmap::fromImage(m_thumbnail.scaled(thumbnailSize, Qt::KeepAspectRatioByExpanding,
                                                                  Qt::SmoothTransformation)));
        drag->exec(Qt::CopyAction);
    };
}

QString SampleFile::name() const { return QFileInfo(m_url.toLocalFile()).fileName(); }

QMimeData* SampleFile::dragData() const
{
    auto* data = new QMimeData();
    if (QFileInfo(m_url.toLocalFile()).isReadable())
        data->setUrls({m_url});
    return data;
}

void SampleFile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF box = thumbnailRect(*this);
    const QPainterPath shape = Platform::ContinuousCorners::path(box, 6);
    Platform::DropShadow::draw(painter, shape, QColor::fromRgbF(0, 0, 0, 0.3), 6, QPointF(0, 3));

    painter.save();
    painter.setClipPath(shape);
    if (m_thumbnail.isNull()) {
        painter.fillRect(box, QColor(0x8E, 0x8E, 0x93));
    } else {
        // Aspect fill: the picture covers the box, its middle shown.
        const QSizeF fill = QSizeF(m_thumbnail.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center().x() - fill.width() / 2, box.center().y() - fill.height() / 2,
                                 fill.width(), fill.height()),
                          m_thumbnail);
    }
    painter.restore();
    Platform::ContinuousCorners::innerBorder(painter, box, 6, 2, QColor::fromRgbF(1, 1, 1, 0.7));

    QFont font = ToolKit::Frost::font(ToolKit::FrostText::caption);
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(ToolKit::Frost::text());
    const QRectF nameRect(0, box.bottom() + kGap, width, kNameHeight);
    Platform::TextReport::add(*this, {.rect = nameRect, .text = name(), .font = font, .alignment = Qt::AlignCenter, .elides = true});
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(name(), Qt::ElideMiddle, width));
}

void SampleFile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressedAt = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void SampleFile::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    emit dragStarted();
    if (runDrag)
        runDrag(dragData());
}

} // namespace CatchApp
