/*
 * Draws one saved signature on white paper and places its delete button. The tile keeps its own
 * copy of the picture and a selection fixed at construction; it changes nothing itself but reports
 * clicks through signals. The paper, the picture and the button are all positioned from the tile's
 * current size.
 */
#include "Leafrin/Views/SignatureTile.h"

#include "Leafrin/Views/PaperButton.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using ToolKit::Frost;

namespace Leafrin {

SignatureTile::SignatureTile(const SavedSignature& signature, bool selected, QWidget* parent)
    : FrostPressable(parent), m_id(signature.id), m_image(signature.image), m_selected(selected),
      m_delete(new PaperButton(QStringLiteral("trash"), QStringLiteral("Delete this saved signature"), this))
{
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(selected ? QStringLiteral("Chosen signature") : QStringLiteral("Signature"));
    connect(m_delete, &PaperButton::clicked, this, &SignatureTile::deleteClicked);
}

QRectF SignatureTile::paperRect() const { return QRectF(rect()).adjusted(padding, padding, -padding, -padding); }

// The button's room is measured from the tile's edge, so the padding is taken off to measure from
// the paper's: 8 + side + 4 - 5 = side + 7.
QRectF SignatureTile::pictureRect() const
{
    // The picture keeps clear of the delete button on the right, and as much
    // on the left so it stays in the paper's middle.
    const qreal clear = std::max<qreal>(pictureInset, buttonInset + PaperButton::side + buttonGap - padding);
    const QRectF room = paperRect().adjusted(clear, pictureInset, -clear, -pictureInset);
    // There is no shape to fit, or no room to fit it in, when the tile is very narrow.
    if (m_image.isNull() || room.isEmpty())
        return room;
    // A 300 by 50 picture in a room of 120 by 40 becomes 120 by 20, with 10 free above and below.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void SignatureTile::resizeEvent(QResizeEvent* event)
{
    FrostPressable::resizeEvent(event);
    // The button is in no layout, so it has to follow the right edge by hand.
    m_delete->move(width() - buttonInset - PaperButton::side, buttonInset);
}

void SignatureTile::paint(QPainter& painter)
{
    // The order matters: the paper covers the selection surface, and the picture goes on the
    // paper.
    ToolKit::FrostSurface::selectable(painter, QRectF(rect()), Frost::controlRadius(), m_selected, false);
    QPainterPath paper;
    paper.addRoundedRect(paperRect(), Frost::smallRadius(), Frost::smallRadius());
    painter.fillPath(paper, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_image);
}

} // namespace Leafrin
