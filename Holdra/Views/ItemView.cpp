#include "Holdra/Views/ItemView.h"

#include "Holdra/Views/ItemHandle.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/Overlay.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QAbstractButton>
#include <QPainter>

#include <cmath>

namespace Holdra {
namespace {

using ToolKit::Frost;
using ToolKit::FrostText;

// The small round cross: 18 points drawn in a 24-point click target.
class RemoveButton : public QAbstractButton {
public:
    RemoveButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(24, 24);
        setCursor(Qt::ArrowCursor);
        setToolTip(QStringLiteral("Remove from the shelf. The file itself stays where it is."));
        setAccessibleName(QStringLiteral("Remove ") + title + QStringLiteral(" from the shelf"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(3, 3, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Frost::border());
        painter.drawEllipse(circle);
        Frost::drawSymbol(QStringLiteral("xmark"), painter, circle, 8, Frost::secondary());
    }
};

void drawPicture(QPainter& painter, const ShelfItem& item, const QImage& image, const QRectF& square)
{
    if (!item.present()) {
        Frost::drawSymbol(QStringLiteral("questionmark.folder"), painter, square, 0.62 * square.width(), Frost::tertiary());
        return;
    }
    if (!image.isNull()) {
        const QSizeF fitted = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
        return;
    }
    Frost::drawSymbol(ItemView::symbol(item.kind), painter, square, 0.62 * square.width(), Frost::secondary());
}

} // namespace

QString ItemView::symbol(ItemKind kind) { return ItemKinds::symbol(kind); }

QString ItemView::handleHelp(bool missing)
{
    return missing ? QStringLiteral("This file can't be found any more. It can only be removed from the shelf.")
                   : QStringLiteral("Drag out to a folder or any app. Space previews it.");
}

ItemView::ItemView(Layout layout, const ShelfItem& item, ShelfSize size, bool selected, const QImage& thumbnail,
                   const ShelfActions& actions, QWidget* parent)
    : ToolKit::FrostWidget(parent), m_layout(layout), m_item(item), m_size(size), m_selected(selected),
      m_thumbnail(thumbnail)
{
    m_handle = new ItemHandle(item.id, handleHelp(!item.present()), actions.handle, this);
    auto* remove = new RemoveButton(item.title(), this);
    // In the tile's corner, over the handle that covers the whole tile.
    ToolKit::Overlay::mark(remove);
    connect(remove, &QAbstractButton::clicked, this, [remove = actions.remove, id = item.id] { remove(id); });
    m_remove = remove;
    setSize(size);
    describe();
}

void ItemView::describe()
{
    const QString second = m_item.present() ? m_item.detail : m_item.subtitle();
    setAccessibleName(m_item.title() + QStringLiteral(", ") + second);
    m_remove->setAccessibleName(QStringLiteral("Remove ") + m_item.title() + QStringLiteral(" from the shelf"));
    m_handle->setToolTip(handleHelp(!m_item.present()));
}

void ItemView::setItem(const ShelfItem& item)
{
    if (item == m_item)
        return;
    m_item = item;
    describe();
    update();
}

void ItemView::setSize(ShelfSize size)
{
    m_size = size;
    if (m_layout == Layout::row)
        setFixedHeight(rowHeight(size));
    else
        setFixedWidth(tileWidth(size));
    update();
}

void ItemView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ItemView::setThumbnail(const QImage& thumbnail)
{
    if (thumbnail.cacheKey() == m_thumbnail.cacheKey())
        return;
    m_thumbnail = thumbnail;
    update();
}

QString ItemView::secondLine() const
{
    return m_item.present()                                ? m_item.detail
           : m_layout == Layout::tile && m_item.missing ? QStringLiteral("Missing")
                                                          : m_item.subtitle();
}

void ItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_handle->setGeometry(rect());
    if (m_layout == Layout::row)
        m_remove->move(width() - 24 - 5, (height() - 24) / 2);
    else
        m_remove->move(width() - 24 - 1, 1);
    m_remove->raise();
}

void ItemView::paint(QPainter& painter)
{
    ToolKit::FrostSurface::selectable(painter, QRectF(rect()), Frost::controlRadius(), m_selected, hovering());

    const QFont titleFont = Frost::font(FrostText::label);
    const QFont captionFont = Frost::font(FrostText::caption);
    const QString title = m_item.title();
    const QString second = secondLine();
    const QColor titleColor = m_item.missing ? Frost::secondary() : Frost::text();
    const QColor secondColor = m_item.missing && !m_item.looking ? Frost::danger() : Frost::secondary();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF captionMetrics(captionFont);
    const qreal textHeight = titleMetrics.height() + 1 + captionMetrics.height();

    if (m_layout == Layout::row) {
        const qreal side = rowPicture(m_size);
        const QRectF picture(9, (height() - side) / 2, side, side);
        drawPicture(painter, m_item, m_thumbnail, picture);
        const qreal left = picture.right() + 10;
        const qreal width = std::max<qreal>(0, this->width() - 32 - left);
        const qreal top = (height() - textHeight) / 2;
        const QRectF titleRect(left, top, width, titleMetrics.height());
        const QRectF secondRect(left, top + titleMetrics.height() + 1, width, captionMetrics.height());
        // A long name is cut in its middle, the line under it at its end.
        Platform::TextReport::add(*this, {.rect = titleRect, .text = title, .font = titleFont, .elides = true});
        Platform::TextReport::add(*this, {.rect = secondRect, .text = second, .font = captionFont, .elides = true});
        painter.setFont(titleFont);
        painter.setPen(titleColor);
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(title, Qt::ElideMiddle, width));
        painter.setFont(captionFont);
        painter.setPen(secondColor);
        painter.drawText(secondRect, Qt::AlignLeft | Qt::AlignVCenter, captionMetrics.elidedText(second, Qt::ElideRight, width));
        return;
    }
    const qreal side = tilePicture(m_size);
    const qreal width = this->width() - 14;
    // Picture, name and one line under it, centred in the tile's height:
    // every tile's words take the same height.
    const qreal top = std::max<qreal>(0, (height() - (side + 5 + textHeight)) / 2);
    drawPicture(painter, m_item, m_thumbnail, QRectF((this->width() - side) / 2, top, side, side));
    const qreal textTop = top + side + 5;
    const QRectF titleRect(7, textTop, width, titleMetrics.height());
    const QRectF secondRect(7, textTop + titleMetrics.height() + 1, width, captionMetrics.height());
    // As in a row: the name cut in its middle, the line under it at its end.
    Platform::TextReport::add(
        *this, {.rect = titleRect, .text = title, .font = titleFont, .alignment = Qt::AlignCenter, .elides = true});
    Platform::TextReport::add(
        *this, {.rect = secondRect, .text = second, .font = captionFont, .alignment = Qt::AlignCenter, .elides = true});
    painter.setFont(titleFont);
    painter.setPen(titleColor);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, titleMetrics.elidedText(title, Qt::ElideMiddle, width));
    painter.setFont(captionFont);
    painter.setPen(secondColor);
    painter.drawText(secondRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     captionMetrics.elidedText(second, Qt::ElideRight, width));
}

DragAllHandle::DragAllHandle(const HandleActions& actions, bool wide, QWidget* parent) : ToolKit::FrostWidget(parent)
{
    m_handle = new ItemHandle(std::nullopt, QStringLiteral("Drag from here to take everything on the shelf at once"),
                              actions, this);
    setAccessibleName(QStringLiteral("Drag everything on the shelf"));
    setFixedHeight(int(Frost::design().smallControlHeight));
    setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DragAllHandle::sizeHint() const
{
    const QFontMetricsF metrics(Frost::font(FrostText::label));
    return QSize(int(std::ceil(10 + Frost::symbolSide(11) + 6 + metrics.horizontalAdvance(QStringLiteral("Drag all")) + 10)),
                 int(Frost::design().smallControlHeight));
}

void DragAllHandle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_handle->setGeometry(rect());
}

void DragAllHandle::paint(QPainter& painter)
{
    ToolKit::FrostSurface::selectable(painter, QRectF(rect()), Frost::smallRadius(), false, hovering());
    const QFont font = Frost::font(FrostText::label);
    const qreal symbol = Frost::symbolSide(11);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Drag all"));
    const qreal left = (width() - (symbol + 6 + textWidth)) / 2;
    Frost::drawSymbol(QStringLiteral("square.stack.3d.up.fill"), painter, QRectF(left, 0, symbol, height()), 11,
                      Frost::text());
    painter.setFont(font);
    painter.setPen(Frost::text());
    const QRectF words(left + symbol + 6, 0, textWidth + 2, height());
    Platform::TextReport::add(*this, {.rect = words, .text = QStringLiteral("Drag all"), .font = font});
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Drag all"));
}

} // namespace Holdra
