/*
 * Wraps the shelf's content in a borderless window that fills with it, offers each key press to
 * onKey before Qt's own handling, and keeps the window's mask in step with its size.
 */
#include "Holdra/Window/ShelfPanel.h"

#include "Holdra/Panel/ScreenShape.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace Holdra {

ShelfPanel::ShelfPanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Shelf"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void ShelfPanel::cutToPlate(bool cut)
{
    m_cut = cut;
    // Takes the band off all four sides.
    if (cut)
        setMask(QRegion(rect().adjusted(ScreenShape::band, ScreenShape::band, -ScreenShape::band, -ScreenShape::band)));
    else
        clearMask();
}

void ShelfPanel::keyPressEvent(QKeyEvent* event)
{
    if (onKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShelfPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask is a fixed region made from rect(), so a new size needs a new cut.
    if (m_cut)
        cutToPlate(true);
}

} // namespace Holdra
