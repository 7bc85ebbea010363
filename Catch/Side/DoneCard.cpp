/*
 * Lays out the card for a finished job and lets its top row be dragged out as a file. The
 * constructor makes just the parts the result calls for, so the picture, badge, hint and buttons
 * stay null when they do not apply. The card watches the top row through an event filter, which
 * turns a left press and a long enough move into a drag. The badge sits outside the layouts and is
 * placed again on each resize.
 */
#include "Catch/Side/DoneCard.h"

#include "Catch/Side/CardButton.h"
#include "Catch/Side/CloseButton.h"
#include "Catch/Side/CountBadge.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideLabel.h"
#include "Catch/Side/Thumbnail.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Catch {

DoneCard::DoneCard(const ToolKit::FileJobResult& result, SidePictures& pictures, std::function<void()> reveal,
                   std::function<void()> undo, std::function<void()> close, std::function<void()> draggingOut,
                   QWidget* parent)
    : FloatingCard(300, parent), m_result(result), m_draggingOut(std::move(draggingOut))
{
    m_top = new QWidget(this);
    m_top->setAttribute(Qt::WA_TranslucentBackground);
    m_top->installEventFilter(this);
    auto* row = new QHBoxLayout(m_top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (!result.files.isEmpty()) {
        m_thumbnail = new Thumbnail(result.files.first(), pictures, m_top);
        m_thumbnail->setFixedSize(54, 54);
        row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
        // The badge is a child of the card, not of the top row, because Qt clips children to their
        // parent and the badge hangs over the picture's edge.
        if (result.files.size() >= 2)
            m_badge = new CountBadge(int(result.files.size()), this);
    }
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    words->setContentsMargins(0, 0, 0, 0);
    words->addWidget(new SideLabel(result.summary, {19, QFont::Black, true, SideColors::green(), 2, 0.7, false}, m_top));
    if (!result.detail.isEmpty())
        words->addWidget(new SideLabel(result.detail, {12.5, QFont::Normal, false, SideColors::white(0.65), 2, 1, false},
                                       m_top));
    row->addLayout(words, 1);
    row->addWidget(new CloseButton(std::move(close), m_top), 0, Qt::AlignVCenter);
    column()->addWidget(m_top);

    if (result.files.size() == 1) {
        m_hint = new SideLabel(QStringLiteral("Drag it straight to where it's going"),
                               {11.5, QFont::Medium, false, SideColors::white(0.45), 1, 1, false}, this);
        column()->addWidget(m_hint);
    }
    // A job that only moved things has no files to picture but can still be shown and undone. With
    // neither files nor moves there are no buttons.
    if (!result.files.isEmpty() || !result.moved.isEmpty()) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(7);
        buttons->setContentsMargins(0, 0, 0, 0);
        const QList<QUrl> files = result.files;
        m_show = new CardButton(QStringLiteral("Show me"), true, std::move(reveal), this);
        m_undo = new CardButton(QStringLiteral("Undo"), false, std::move(undo), this);
        buttons->addWidget(m_show, 1);
        buttons->addWidget(m_undo, 1);
        column()->addLayout(buttons);
    }
    resize(sizeHint());
}

// Gives the file only when there is exactly one, the same condition that makes the hint appear;
// none, or two and more, give an empty list.
QList<QUrl> DoneCard::dragged() const
{
    return m_result.files.size() == 1 ? m_result.files : QList<QUrl>();
}

void DoneCard::resizeEvent(QResizeEvent* event)
{
    FloatingCard::resizeEvent(event);
    if (m_badge && m_thumbnail) {
        // At the picture's bottom trailing corner, hanging 6 points over it.
        const QRect thumb(m_thumbnail->mapTo(this, QPoint(0, 0)), m_thumbnail->size());
        // QRect's right() and bottom() are the last pixel inside, hence the + 1. A picture 54 wide
        // at x 12 has right() 65; a badge 20 wide goes to 65 + 1 + 6 - 20 = 52 and ends at 72, 6
        // past the edge at 66.
        m_badge->move(thumb.right() + 1 + 6 - m_badge->width(), thumb.bottom() + 1 + 6 - m_badge->height());
        m_badge->raise();
    }
}

bool DoneCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_top)
        return FloatingCard::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        m_pressing = press->button() == Qt::LeftButton;
        m_pressed = press->position().toPoint();
        // Taking the left press keeps the following moves coming to the top row; other buttons
        // pass on and start nothing.
        return m_pressing;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_pressing = false;
        return false;
    }
    if (event->type() == QEvent::MouseMove && m_pressing) {
        auto* move = static_cast<QMouseEvent*>(event);
        // Small jitters are swallowed while the press stays armed. With a start distance of 10, a
        // move of 4 across and 3 down counts 7 and is no drag yet.
        if ((move->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Cleared before the drag because exec blocks until the drop, and the release that ends a
        // drag does not come back through this filter.
        m_pressing = false;
        if (m_draggingOut)
            m_draggingOut();
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(dragged());
        drag->setMimeData(data);
        // Only a copy is offered, so the target is not invited to move the file away. The drag
        // owns its mime data, and Qt disposes of the drag itself.
        drag->exec(Qt::CopyAction);
        return true;
    }
    return FloatingCard::eventFilter(watched, event);
}

} // namespace Catch
