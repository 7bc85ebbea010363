#include "ToolKit/Design/Rows/FrostActionRow.h"

#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

constexpr qreal kSymbolSize = 13;
constexpr qreal kChevronSize = 10;
constexpr qreal kTextGap = 2;
constexpr qreal kMinimumSpace = 8;

} // namespace

FrostActionRow::FrostActionRow(const QString& symbol, const QString& title, std::optional<QString> detail,
                               std::optional<QString> shortcut, bool compact, QWidget* parent)
    : FrostPressable(parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_detail(detail.value_or(QString()))
    , m_shortcut(std::move(shortcut))
    , m_compact(compact)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

qreal FrostActionRow::textHeight() const
{
    qreal height = QFontMetricsF(Frost::font(FrostText::body)).height();
    if (!m_detail.isEmpty())
        height += kTextGap + QFontMetricsF(Frost::font(FrostText::detail)).height();
    return height;
}

QSize FrostActionRow::sizeHint() const
{
    const qreal texts = std::max(QFontMetricsF(Frost::font(FrostText::body)).horizontalAdvance(m_title),
                                 QFontMetricsF(Frost::font(FrostText::detail)).horizontalAdvance(m_detail));
    qreal width = 2 * padding + symbolFrame + spacing + texts + spacing + kMinimumSpace + spacing +
                  Frost::symbolSide(kChevronSize);
    if (m_shortcut)
        width += FrostKey::capSize(*m_shortcut).width() + spacing;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(std::max(minimumHeight(), textHeight()))));
}

QSize FrostActionRow::minimumSizeHint() const
{
    return QSize(static_cast<int>(2 * padding + symbolFrame + spacing), sizeHint().height());
}

QRectF FrostActionRow::chevronRect() const
{
    const qreal side = Frost::symbolSide(kChevronSize);
    return QRectF(width() - padding - side, 0, side, height());
}

QRectF FrostActionRow::keyRect() const
{
    if (!m_shortcut)
        return QRectF();
    const QSizeF cap = FrostKey::capSize(*m_shortcut);
    return QRectF(QPointF(chevronRect().left() - spacing - cap.width(), (height() - cap.height()) / 2), cap);
}

bool FrostActionRow::hits(const QPointF& point) const
{
    return Platform::ContinuousCorners::path(rect(), Frost::controlRadius()).contains(point);
}

void FrostActionRow::paint(QPainter& painter)
{
    const QRectF area = rect();
    const qreal radius = Frost::controlRadius();
    FrostSurface::fillRounded(painter, area, radius, hovering() ? Frost::surfaceRaised() : Frost::surface());
    FrostSurface::borderRounded(painter, area, radius, Frost::borderWidth(),
                                hovering() ? Frost::borderStrong() : Frost::border());

    Frost::drawSymbol(m_symbol, painter, QRectF(padding, 0, symbolFrame, area.height()), kSymbolSize, Frost::text());
    const QString symbol = QStringLiteral("chevron.right");
    Frost::drawSymbol(symbol, painter, chevronRect(), kChevronSize, Frost::tertiary());
    qreal right = chevronRect().left() - spacing;
    if (m_shortcut) {
        FrostKey::paintCap(painter, keyRect(), *m_shortcut, this);
        right = keyRect().left() - spacing;
    }

    const qreal x = padding + symbolFrame + spacing;
    const qreal room = std::max<qreal>(0, right - kMinimumSpace - spacing - x);
    const QFont titleFont = Frost::font(FrostText::body);
    const QFont detailFont = Frost::font(FrostText::detail);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    qreal y = (area.height() - textHeight()) / 2;
    const QRectF titleRect(x, y, room + 1, titleHeight);
    Platform::TextReport::add(*this, {.rect = titleRect, .text = m_title, .font = titleFont});
    painter.setFont(titleFont);
    painter.setPen(Frost::text());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, room + 1));
    if (!m_detail.isEmpty()) {
        y += titleHeight + kTextGap;
        const QRectF detailRect(x, y, room + 1, QFontMetricsF(detailFont).height());
        Platform::TextReport::add(*this, {.rect = detailRect, .text = m_detail, .font = detailFont});
        painter.setFont(detailFont);
        painter.setPen(Frost::secondary());
        painter.drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(detailFont).elidedText(m_detail, Qt::ElideRight, room + 1));
    }
}

} // namespace ToolKit
