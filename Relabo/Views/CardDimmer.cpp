/*
 * Paints a see-through layer of the window background colour over a card. The layer is the card's
 * child and follows its size through an event filter, while setOpacity() sets its strength and
 * hides it at 1.
 */
#include "Relabo/Views/CardDimmer.h"

#include "ToolKit/Design/Layout/Overlay.h"

#include <QEvent>
#include <QPainter>

namespace Relabo {

CardDimmer::CardDimmer(QWidget* card)
    : QWidget(card)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    card->installEventFilter(this);
    setGeometry(card->rect());
    ToolKit::Overlay::mark(this);
    hide();
}

void CardDimmer::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    setVisible(opacity < 1);
    raise();
    update();
}

bool CardDimmer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CardDimmer::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QColor behind = palette().color(QPalette::Window);
    // The layer gets what the card loses: at opacity 0.4 the background is painted at 0.6.
    behind.setAlphaF(1 - m_opacity);
    painter.fillRect(rect(), behind);
}

} // namespace Relabo
