#include "ToolKit/Design/Controls/FrostSegmented.h"

#include "ToolKit/Design/Access/FrostAccessible.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ToolKit {
namespace {

constexpr int leftKey = 0;
constexpr int rightKey = 1;
constexpr int topKey = 2;
int amountKey(int index)
{
    return 100 + index;
}

QFont titleFont(bool chosen)
{
    return Frost::font(FrostText::label, chosen ? QFont::DemiBold : QFont::Medium);
}

} // namespace

FrostSegmented::FrostSegmented(const QList<FrostOption>& options, const QVariant& selection, bool fitted,
                               QWidget* parent)
    : FrostWidget(parent)
    , m_options(options)
    , m_selection(selection)
    , m_fitted(fitted)
{
    setSizePolicy(fitted ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    settle();
}

void FrostSegmented::setSelection(const QVariant& selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    if (m_fitted)
        updateGeometry();
    settle();
    update();
    FrostAccessible::announce(this);
}

void FrostSegmented::settle()
{
    for (int i = 0; i < m_options.size(); ++i)
        motion().jump(amountKey(i), m_options.at(i).value == m_selection ? 1 : 0);
    const int chosen = chosenIndex();
    if (chosen >= 0) {
        const QRectF target = segmentRects(width()).at(chosen);
        motion().jump(leftKey, target.left());
        motion().jump(rightKey, target.right());
        motion().jump(topKey, target.top());
    }
}

void FrostSegmented::setColumns(int columns)
{
    m_columns = std::max(0, columns);
    updateGeometry();
    settle();
    update();
}

int FrostSegmented::columns() const
{
    const int n = static_cast<int>(m_options.size());
    if (m_fitted || m_columns <= 0)
        return std::max(1, n);
    return std::max(1, std::min(m_columns, n));
}

int FrostSegmented::rows() const
{
    const int n = static_cast<int>(m_options.size());
    return std::max(1, (n + columns() - 1) / columns());
}

qreal FrostSegmented::widestSegment() const
{
    qreal widest = 0;
    for (int i = 0; i < m_options.size(); ++i)
        widest = std::max(widest, contentWidth(i) + 2 * segmentPadding());
    return widest;
}

std::optional<QRectF> FrostSegmented::highlightRect() const
{
    const int chosen = chosenIndex();
    if (chosen < 0)
        return std::nullopt;
    const QRectF target = segmentRects(width()).at(chosen);
    if (!motion().moving(leftKey) && !motion().moving(rightKey) && !motion().moving(topKey))
        return target;  // also after a resize
    const qreal left = motion().value(leftKey);
    const qreal right = motion().value(rightKey);
    const qreal top = rows() > 1 ? motion().value(topKey, target.top()) : target.top();
    return QRectF(left, top, std::max<qreal>(0, right - left), target.height());
}

qreal FrostSegmented::chosenAmount(int index) const
{
    const bool chosen = index >= 0 && index < m_options.size() && m_options.at(index).value == m_selection;
    return std::clamp<qreal>(motion().value(amountKey(index), chosen ? 1 : 0), 0, 1);
}

int FrostSegmented::chosenIndex() const
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).value == m_selection)
            return i;
    }
    return -1;
}

qreal FrostSegmented::contentWidth(int index) const
{
    const FrostOption& option = m_options.at(index);
    const bool chosen = option.value == m_selection;
    qreal width = 0;
    if (!option.symbol.isEmpty())
        width += Frost::symbolSide(symbolSize);
    if (!option.title.isEmpty()) {
        if (width > 0)
            width += symbolGap;
        width += std::ceil(QFontMetricsF(titleFont(chosen)).horizontalAdvance(option.title));
    }
    return width;
}

qreal FrostSegmented::segmentHeight() const
{
    const qreal text = std::ceil(QFontMetricsF(titleFont(true)).height());
    return std::max<qreal>({Frost::design().smallControlHeight, text, Frost::symbolSide(symbolSize)});
}

QList<QRectF> FrostSegmented::segmentRects(qreal width) const
{
    QList<QRectF> rects;
    const int n = static_cast<int>(m_options.size());
    const qreal h = segmentHeight();
    const int perRow = columns();
    qreal x = padding;
    const qreal share = n > 0 ? (width - 2 * padding - spacing * (perRow - 1)) / perRow : 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && i % perRow == 0)
            x = padding;
        const qreal w = m_fitted ? contentWidth(i) + 2 * segmentPadding() : std::max<qreal>(share, 0);
        rects << QRectF(x, padding + (i / perRow) * (h + spacing), w, h);
        x += w + spacing;
    }
    return rects;
}

QSize FrostSegmented::sizeHint() const
{
    const int n = static_cast<int>(m_options.size());
    if (n == 0)
        return QSize(static_cast<int>(2 * padding), static_cast<int>(2 * padding));
    qreal width = 2 * padding + spacing * (n - 1);
    for (int i = 0; i < n; ++i)
        width += contentWidth(i) + 2 * segmentPadding();
    if (rows() > 1) {
        // A grid: every segment as wide as the widest, rows one above the other.
        const int perRow = columns();
        width = 2 * padding + spacing * (perRow - 1) + perRow * widestSegment();
    }
    const qreal height = rows() * segmentHeight() + (rows() - 1) * spacing + 2 * padding;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize FrostSegmented::minimumSizeHint() const
{
    if (m_fitted || rows() > 1)
        return sizeHint();
    const int n = static_cast<int>(m_options.size());
    const qreal width = 2 * padding + std::max(0, n - 1) * spacing + n * 2 * segmentPadding();
    return QSize(static_cast<int>(std::ceil(width)), sizeHint().height());
}

int FrostSegmented::segmentAt(const QPointF& point) const
{
    const QList<QRectF> rects = segmentRects(width());
    for (int i = 0; i < rects.size(); ++i) {
        if (FrostPill().path(rects.at(i)).contains(point))
            return i;
    }
    return -1;
}

void FrostSegmented::pick(int index)
{
    if (index < 0 || index >= m_options.size() || !isEnabled())
        return;
    const QVariant value = m_options.at(index).value;
    if (value != m_selection) {
        const std::optional<QRectF> from = highlightRect();
        m_selection = value;
        if (m_fitted)
            updateGeometry();
        const Platform::Curve spring = Platform::Curve::spring(springResponse, springDamping);
        const QRectF target = segmentRects(width()).at(index);
        if (from && !motion().moving(leftKey) && !motion().moving(rightKey) && !motion().moving(topKey)) {
            motion().jump(leftKey, from->left());
            motion().jump(rightKey, from->right());
            motion().jump(topKey, from->top());
        }
        if (!from) {
            // Nothing to slide from: the highlight shows at its place.
            motion().jump(leftKey, target.left());
            motion().jump(rightKey, target.right());
            motion().jump(topKey, target.top());
        }
        animate(leftKey, target.left(), spring);
        animate(rightKey, target.right(), spring);
        animate(topKey, target.top(), spring);
        for (int i = 0; i < m_options.size(); ++i)
            animate(amountKey(i), m_options.at(i).value == value ? 1 : 0, spring);
        FrostAccessible::announce(this);
    }
    emit selectionChanged(value);
}

void FrostSegmented::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
    if (m_pressed < 0)
        event->ignore();
}

void FrostSegmented::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (event->button() == Qt::LeftButton && pressed >= 0 && segmentAt(event->position()) == pressed)
        pick(pressed);
}

void FrostSegmented::keyPressEvent(QKeyEvent* event)
{
    const int chosen = chosenIndex();
    switch (event->key()) {
    case Qt::Key_Left:
        pick(chosen < 0 ? 0 : std::max(0, chosen - 1));
        break;
    case Qt::Key_Right:
        pick(chosen < 0 ? 0 : std::min<int>(static_cast<int>(m_options.size()) - 1, chosen + 1));
        break;
    case Qt::Key_Up:
        if (rows() > 1)
            pick(chosen < 0 ? 0 : (chosen >= columns() ? chosen - columns() : chosen));
        else
            FrostWidget::keyPressEvent(event);
        break;
    case Qt::Key_Down:
        if (rows() > 1)
            pick(chosen < 0 ? 0 : (chosen + columns() < m_options.size() ? chosen + columns() : chosen));
        else
            FrostWidget::keyPressEvent(event);
        break;
    default:
        FrostWidget::keyPressEvent(event);
    }
}

void FrostSegmented::paint(QPainter& painter)
{
    const QRectF area = rect();
    const FrostPill pill;
    if (rows() > 1) {
        // A grid's well: its corners follow the round ends of the segments in it.
        const qreal radius = segmentHeight() / 2 + padding;
        QPainterPath well;
        well.addRoundedRect(area, radius, radius);
        painter.fillPath(well, Frost::well());
        const qreal border = Frost::borderWidth();
        QPainterPath edge;
        edge.addRoundedRect(area.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius - border / 2,
                            radius - border / 2);
        painter.strokePath(edge, QPen(Frost::border(), border));
    } else {
        pill.fill(painter, area, Frost::well());
        pill.innerBorder(painter, area, Frost::borderWidth(), Frost::border());
    }

    if (const std::optional<QRectF> highlight = highlightRect())
        pill.fill(painter, *highlight, Frost::selected());
    const QList<QRectF> rects = segmentRects(area.width());
    for (int i = 0; i < rects.size(); ++i) {
        const FrostOption& option = m_options.at(i);
        const QRectF segment = rects.at(i);
        const bool chosen = option.value == m_selection;
        const QColor ink = Frost::mix(Frost::secondary(), Frost::onSelected(), chosenAmount(i));
        // The content is centred; a segment narrower than its content cuts the title.
        const qreal content = contentWidth(i);
        const QRectF inner = segment.adjusted(segmentPadding(), 0, -segmentPadding(), 0);
        qreal x = inner.center().x() - std::min(content, inner.width()) / 2;
        if (!option.symbol.isEmpty()) {
            const qreal side = Frost::symbolSide(symbolSize);
            Frost::drawSymbol(option.symbol, painter, QRectF(x, segment.top(), side, segment.height()), symbolSize, ink);
            x += side + symbolGap;
        }
        if (!option.title.isEmpty()) {
            const QFont font = titleFont(chosen);
            const qreal room = std::max<qreal>(0, inner.right() - x);
            painter.setFont(font);
            painter.setPen(ink);
            painter.drawText(QRectF(x, segment.top(), room + 1, segment.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(font).elidedText(option.title, Qt::ElideRight, room + 1));
        }
    }
}

} // namespace ToolKit
