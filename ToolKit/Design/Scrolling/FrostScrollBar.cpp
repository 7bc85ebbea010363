#include "ToolKit/Design/Scrolling/FrostScrollBar.h"

#include "ToolKit/Design/Frost/Frost.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace ToolKit {
namespace {

// The thumb's place along a bar of a length, Qt's own arithmetic for a
// slider without arrow buttons.
QRect thumbIn(const QStyleOptionSlider& option)
{
    const bool horizontal = option.orientation == Qt::Horizontal;
    const int length = horizontal ? option.rect.width() : option.rect.height();
    const int range = option.maximum - option.minimum;
    int thumb = length;
    if (range > 0) {
        const qint64 page = std::max(1, option.pageStep);
        thumb = static_cast<int>(qint64(length) * page / (range + page));
        thumb = std::clamp(thumb, std::min(FrostScrollBar::shortestThumb, length), length);
    }
    const int start = QStyle::sliderPositionFromValue(option.minimum, option.maximum, option.sliderPosition,
                                                      length - thumb, option.upsideDown);
    return horizontal ? QRect(option.rect.left() + start, option.rect.top(), thumb, option.rect.height())
                      : QRect(option.rect.left(), option.rect.top() + start, option.rect.width(), thumb);
}

// The geometry a bar without arrow buttons has; hit tests and dragging follow it.
class BarStyle : public QProxyStyle {
public:
    BarStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
            return FrostScrollBar::thickness;
        case PM_ScrollBarSliderMin:
            return FrostScrollBar::shortestThumb;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        // A click on the track pages, as on the other bars of the desktop.
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition || hint == SH_ScrollBar_ContextMenu)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect thumb = thumbIn(*bar);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        switch (part) {
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
            return {};
        case SC_ScrollBarGroove:
            return bar->rect;
        case SC_ScrollBarSlider:
            return thumb;
        case SC_ScrollBarSubPage:
            return horizontal ? QRect(bar->rect.left(), bar->rect.top(), thumb.left() - bar->rect.left(), bar->rect.height())
                              : QRect(bar->rect.left(), bar->rect.top(), bar->rect.width(), thumb.top() - bar->rect.top());
        case SC_ScrollBarAddPage:
            return horizontal ? QRect(thumb.right() + 1, bar->rect.top(), bar->rect.right() - thumb.right(), bar->rect.height())
                              : QRect(bar->rect.left(), thumb.bottom() + 1, bar->rect.width(), bar->rect.bottom() - thumb.bottom());
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }
};

} // namespace

FrostScrollBar::FrostScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    auto* style = new BarStyle;
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

void FrostScrollBar::install(QAbstractScrollArea* area)
{
    if (!area)
        return;
    area->setVerticalScrollBar(new FrostScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new FrostScrollBar(Qt::Horizontal));
}

QRect FrostScrollBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

QColor FrostScrollBar::thumbColor() const
{
    const bool strong = isSliderDown() || underMouse();
    return Frost::faded(Frost::text(), strong ? hoverOpacity : restOpacity);
}

void FrostScrollBar::paintEvent(QPaintEvent*)
{
    if (maximum() <= minimum())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor());
    const QRectF thumb = QRectF(thumbRect()).adjusted(thumbInset, thumbInset, -thumbInset, -thumbInset);
    const qreal radius = std::min(thumb.width(), thumb.height()) / 2;
    painter.drawRoundedRect(thumb, radius, radius);
}

} // namespace ToolKit
