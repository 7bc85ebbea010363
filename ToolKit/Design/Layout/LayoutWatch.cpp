#include "ToolKit/Design/Layout/LayoutWatch.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace ToolKit {
namespace {

constexpr char pictureProperty[] = "kespPictureName";

} // namespace

LayoutWatch::LayoutWatch(const QString& window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LayoutWatch::~LayoutWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void LayoutWatch::setPictureName(QWidget* window, const QString& name)
{
    if (window)
        window->setProperty(pictureProperty, name);
}

QString LayoutWatch::stateOf(const QWidget& window)
{
    const QString theme = Frost::isDark() ? QStringLiteral("dark") : QStringLiteral("light");
    const QString name = window.property(pictureProperty).toString();
    if (!name.isEmpty())
        return QStringLiteral("%1 (%2)").arg(name, theme);
    QString kind = QString::fromLatin1(window.metaObject()->className());
    kind = kind.mid(kind.lastIndexOf(u':') + 1);
    return QStringLiteral("%1 %2×%3 %4")
        .arg(kind)
        .arg(window.width())
        .arg(window.height())
        .arg(theme);
}

bool LayoutWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A drawing is a run of paint events with nothing else between them: the
    // first one that reaches a widget of a window walks that window once.
    // The walk draws the window itself to see its painted texts: what it
    // sends is no new drawing.
    if (m_walking)
        return false;
    if (event->type() != QEvent::Paint) {
        m_drawing = nullptr;
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window == m_drawing)
        return false;
    m_drawing = window;
    ++m_walked;
    const QString state = stateOf(*window);
    m_walking = true;
    const QList<LayoutFinding> found = LayoutWalker::walk(*window);
    m_walking = false;
    for (const LayoutFinding& finding : found) {
        const QString line = QStringLiteral("%1 | %2 | %3 | %4").arg(m_window, state, finding.widget, finding.problem);
        if (!m_findings.contains(line))
            m_findings << line;
    }
    return false;
}

} // namespace ToolKit
