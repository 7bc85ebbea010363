/*
 * Draws a round button that opens a menu of ready-made date formats and reports the one picked.
 * The constructor adds one entry for each of commonFormats(), and retitle() later finds the
 * entries by their position in that list. Opening the menu runs from activate() through
 * aboutToShow to retitle(), so the samples are renewed before they are seen.
 */
#include "Relabo/Editors/FormatMenuButton.h"

#include "Relabo/Editors/FormatNow.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QMenu>
#include <QPainter>

using ToolKit::Frost;

namespace Relabo {

FormatMenuButton::FormatMenuButton(QWidget* parent)
    : FrostPressable(parent)
    , m_menu(new QMenu(this))
{
    setToolTip(QStringLiteral("Pick a common format"));
    setAccessibleName(QStringLiteral("Common formats"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Frost::follow(m_menu);
    for (const QString& format : commonFormats()) {
        QAction* action = m_menu->addAction(entryTitle(format));
        // The format is captured by value, since the entry's own text also holds the sample and
        // cannot serve as the format.
        connect(action, &QAction::triggered, this, [this, format] { emit picked(format); });
    }
    connect(m_menu, &QMenu::aboutToShow, this, &FormatMenuButton::retitle);
}

const QStringList& FormatMenuButton::commonFormats()
{
    static const QStringList formats{
        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"),   QStringLiteral("yyyy-MM-dd HH.mm.ss"),
        QStringLiteral("yyyyMMdd_HHmmss"), QStringLiteral("dd-MM-yyyy"), QStringLiteral("MM-dd-yyyy"),
        QStringLiteral("yyyy-MM"),    QStringLiteral("yyyy"),       QStringLiteral("d MMM yyyy"),
    };
    return formats;
}

QString FormatMenuButton::entryTitle(const QString& format)
{
    return format + QStringLiteral("   (") + formatNow(format) + QLatin1Char(')');
}

void FormatMenuButton::retitle()
{
    const QList<QAction*> actions = m_menu->actions();
    // Entry i must belong to format i, so an action put before or between these would take a wrong
    // title.
    for (qsizetype i = 0; i < actions.size() && i < commonFormats().size(); ++i)
        actions[i]->setText(entryTitle(commonFormats()[i]));
}

void FormatMenuButton::paint(QPainter& painter)
{
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost::surface());
    painter.drawEllipse(circle);
    const qreal width = Frost::borderWidth();
    painter.setPen(QPen(Frost::borderStrong(), width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the ring is drawn half its width inwards: a width of 1
    // insets it by 0.5 and keeps its outer edge on that of the filled circle.
    painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    Frost::drawSymbol(QStringLiteral("list.bullet"), painter, rect(), 12, Frost::text());
}

void FormatMenuButton::activate() { m_menu->popup(mapToGlobal(QPoint(0, height() + 2))); }

} // namespace Relabo
