/*
 * Draws a selectable row and runs its action when the left button is pressed and released on it.
 * The full detail text stays in m_detailText, while the label shows a version fitted to its width,
 * worked out again on each resize. Hover and press are tracked in two flags by the mouse handlers,
 * and painting uses the hover flag together with the chosen state. That state is fixed at
 * construction, so a different choice needs a new row.
 */
#include "Photrel/MainView/PlaceRow.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Photrel {

using ToolKit::Frost;

PlaceRow::PlaceRow(const QString& symbol, const QString& title, const QString& detail, bool chosen,
                   std::function<void()> action, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_chosen(chosen), m_action(std::move(action)), m_trailing(trailing), m_detailText(detail)
{
    setMinimumHeight(46);
    setAccessibleName(title);
    setAccessibleDescription(chosen ? QStringLiteral("selected") : QString());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(9);
    auto* mark = new ToolKit::FrostSymbol(symbol, 12, chosen ? Frost::Token::text : Frost::Token::secondary, this);
    mark->setFrameWidth(18);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = new ToolKit::FrostLabel(title, ToolKit::FrostText::label, Frost::Token::text, this);
    m_title->setStyle(ToolKit::FrostText::label, chosen ? QFont::DemiBold : QFont::Medium);
    m_detail = new ToolKit::FrostLabel(detail, ToolKit::FrostText::detail, Frost::Token::secondary, this);
    // With its width hint ignored, a long path cannot widen the row. The layout decides the
    // label's width first, and elide then fits the text to it.
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    if (trailing) {
        // The row becomes the parent of the trailing widget and so deletes it along with itself.
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

QString PlaceRow::title() const { return m_title->text(); }

void PlaceRow::click()
{
    // Calling an empty std::function would throw, so a row without an action does nothing, and
    // neither does a disabled one.
    if (m_action && isEnabled())
        m_action();
}

// Tries the longest form first. "/home/me/Pictures/Web" splits into an empty part, home, me,
// Pictures and Web; the candidates are then "…/home/me/Pictures/Web", "…/me/Pictures/Web",
// "…/Pictures/Web" and at last "…/Web". Text without a slash is simply cut at its head.
QString PlaceRow::shortened(const QString& text, const QFontMetricsF& metrics, qreal room)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    QStringList folders = text.split(u'/');
    if (folders.size() < 2)
        return metrics.elidedText(text, Qt::ElideLeft, room);
    // A path loses whole folders from its head: its end, the folder itself,
    // stays visible and is never cut inside a name while it fits.
    const QString last = folders.takeLast();
    // Stops while at least one folder is left before the last. With none left, the joined middle
    // would be empty and give "…//Web", which is why the bare tail is built separately below.
    for (qsizetype drop = 1; drop < folders.size(); ++drop) {
        const QString candidate = QStringLiteral("\u2026/") + folders.mid(drop).join(u'/') + u'/' + last;
        if (metrics.horizontalAdvance(candidate) <= room)
            return candidate;
    }
    const QString tail = QStringLiteral("\u2026/") + last;
    if (metrics.horizontalAdvance(tail) <= room)
        return tail;
    // Even the last folder's name is too wide here, so this is the one case where a path is cut
    // inside that name.
    return metrics.elidedText(text, Qt::ElideLeft, room);
}

void PlaceRow::elide()
{
    const QFontMetricsF metrics(m_detail->font());
    const qreal room = std::max<qreal>(0, m_detail->width());
    // Starts from the full text, not from what the label shows, so folders dropped in a narrow row
    // come back when it widens.
    m_detail->setText(shortened(m_detailText, metrics, room));
    m_detail->setToolTip(m_detailText);
}

void PlaceRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void PlaceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolKit::FrostSurface::selectable(painter, rect(), Frost::controlRadius(), m_chosen, m_hovering);
}

void PlaceRow::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void PlaceRow::leaveEvent(QEvent*)
{
    m_hovering = false;
    // Leaving the row also cancels a press that began on it.
    m_pressed = false;
    update();
}

void PlaceRow::mousePressEvent(QMouseEvent* event)
{
    // Assigned, not just set, so pressing another button cancels a left press already under way.
    m_pressed = event->button() == Qt::LeftButton;
}

void PlaceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row gives the user a way to back out of a click.
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && inside && event->button() == Qt::LeftButton)
        click();
    m_pressed = false;
}

} // namespace Photrel
