/*
 * Draws one page of a grid and reports clicks on it together with the modifier keys. The
 * constructor works out the page's shape and asks the cache for its picture if it is not there
 * yet; the cache's ready signal then triggers a repaint, and paint fetches the picture by key. The
 * cell has no setters, so a changed page needs a new cell.
 */
#include "Leafrin/Views/PageCell.h"

#include "Leafrin/Views/ThumbnailCache.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QMouseEvent>
#include <QPainter>

using ToolKit::Frost;
using ToolKit::FrostText;

namespace Leafrin {

PageCell::PageCell(ThumbnailCache* cache, const LoadedPdf& file, int index, const QString& label,
                   const std::optional<QString>& sublabel, bool selected, int turn, std::optional<bool> checked,
                   QWidget* parent)
    : FrostPressable(parent), m_cache(cache), m_owner(file.id), m_pdf(file.data), m_password(file.password),
      m_index(index), m_label(label), m_sublabel(sublabel), m_selected(selected), m_turn(turn), m_checked(checked),
      m_key(ThumbnailCache::key(file.id, index, side))
{
    QSizeF shown = file.document.displayedSize(index);
    if (!shown.isValid() || shown.isEmpty())
        shown = QSizeF(595, 842);
    // A quarter turn swaps the sides: 595 by 842 becomes 842 by 595, and the aspect goes from
    // about 0.71 to 1.42.
    if (turn % 180 != 0)
        shown.transpose();
    m_aspect = shown.width() / shown.height();
    setAccessibleName(QStringLiteral("Page ") + label);
    setFocusPolicy(Qt::TabFocus);
    if (m_cache) {
        // The signal carries the key of the finished picture, and each cell reacts to its own
        // only. It is connected before the request so that an early answer is not missed.
        connect(m_cache, &ThumbnailCache::ready, this, [this](const QString& key) {
            if (key == m_key)
                update();
        });
        if (!m_cache->cached(m_key))
            m_cache->request(m_owner, m_pdf, m_password, m_index, side);
    }
}

QSize PageCell::sizeHint() const { return QSize(150, heightForWidth(150)); }

// The picture area is 1.3 times as high as the width, whatever the page's shape, so cells of equal
// width line up. A width of 150 gives 195 + 34 = 229.
int PageCell::heightForWidth(int width) const { return qRound(width * 1.3) + labelHeight; }

void PageCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Stored before the base handler runs, so that code it sets off can already read
    // lastModifiers.
    m_modifiers = event->modifiers();
    FrostPressable::mouseReleaseEvent(event);
    // A release outside the cell cancels the click. The signal goes out last, since the selection
    // change may make the owner replace its cells.
    if (rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
        emit pageClicked(m_modifiers);
}

void PageCell::paint(QPainter& painter)
{
    const QRectF area(4, 4, width() - 8, height() - labelHeight - 8);
    // Fits the page to the width first, and to the height if it is then too tall. In a cell of 150
    // by 229 the area is 142 by 187; an upright page of 595 by 842 would be 201 high, so it
    // becomes about 132 by 187.
    QSizeF tile(area.width(), area.width() / m_aspect);
    if (tile.height() > area.height())
        tile = QSizeF(area.height() * m_aspect, area.height());
    const QRectF box(area.center() - QPointF(tile.width() / 2, tile.height() / 2), tile);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, Frost::isDark() ? 90 : 40));
    painter.drawRoundedRect(box.translated(0, 1), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 3, 3);
    // A changed key never shows the old picture: only this key's is drawn.
    if (const auto image = m_cache ? m_cache->cached(m_key) : std::nullopt) {
        QImage shown = *image;
        // The key does not include the turn, so the cached picture is upright and is turned here;
        // rotating a page needs no new thumbnail. The box already has the turned shape.
        if (m_turn % 360 != 0)
            shown = shown.transformed(QTransform().rotate(m_turn), Qt::SmoothTransformation);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, shown);
    }
    painter.restore();

    if (m_selected)
        ToolKit::FrostSurface::borderRounded(painter, box.adjusted(-3, -3, 3, 3), 5, Frost::design().selectedBorderWidth,
                                             Frost::selected());
    // No value means no check box at all, false an empty one and true a ticked one.
    if (m_checked) {
        const QRectF check(box.right() - 24, box.top() + 6, 18, 18);
        painter.setPen(QPen(Frost::borderStrong(), 1));
        painter.setBrush(*m_checked ? Frost::accent() : QColor(255, 255, 255, 230));
        painter.drawRoundedRect(check, 4, 4);
        if (*m_checked)
            Frost::drawSymbol(QStringLiteral("checkmark"), painter, check, 11, Frost::onAccent());
    }

    const QFont labelFont = Frost::font(FrostText::detail, m_selected ? QFont::DemiBold : QFont::Medium);
    painter.setFont(labelFont);
    painter.setPen(Frost::text());
    const QRectF labels(0, height() - labelHeight, width(), labelHeight);
    // The label strip is split in half: 17 pixels for the number and 17 for the note. The number
    // stays at the same height whether or not there is a note.
    const QRectF caption = labels.adjusted(0, 0, 0, -labelHeight / 2);
    Platform::TextReport::add(*this, {.rect = caption, .text = m_label, .font = labelFont, .alignment = Qt::AlignCenter});
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter, m_label);
    if (m_sublabel) {
        const QFont sublabelFont = Frost::font(FrostText::caption);
        const QRectF under = labels.adjusted(0, labelHeight / 2, 0, 0);
        Platform::TextReport::add(*this, {.rect = under, .text = *m_sublabel, .font = sublabelFont, .alignment = Qt::AlignHCenter | Qt::AlignTop});
        painter.setFont(sublabelFont);
        painter.setPen(Frost::secondary());
        painter.drawText(under, Qt::AlignHCenter | Qt::AlignTop, *m_sublabel);
    }
}

} // namespace Leafrin
