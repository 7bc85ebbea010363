#include "CatchApp/Shell/QuitKey.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace CatchApp {

QuitKey::QuitKey(std::function<void()> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit))
{
    qApp->installEventFilter(this);
}

QuitKey::~QuitKey()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool QuitKey::isQuitKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The key of the application menu's quit item.
    return QKeyCombination(held, Qt::Key(key)) == QKeyCombination(Qt::ControlModifier, Qt::Key_Q);
}

bool QuitKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isQuitKey(key->key(), key->modifiers()))
        return false;
    // Taken where it is first delivered, so it travels no further.
    auto* widget = static_cast<QWidget*>(watched);
    if (!qobject_cast<QDialog*>(widget->window()))
        return false;
    if (m_quit)
        m_quit();
    return true;
}

} // namespace CatchApp
