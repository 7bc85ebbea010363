#include "Lexmond/Window/TrayPanel.h"

#include "Lexmond/Controller/AppModel.h"
#include "Lexmond/Controller/PopupPlace.h"
#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Design/Frost/Frost.h"

#include "Platform/Input/MouseMonitor.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Symbols/TrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace Lexmond {

TrayPanel::TrayPanel(AppModel& model, std::shared_ptr<Platform::MouseMonitor> pointer,
                     std::shared_ptr<Platform::Pasteboard> drags, std::function<QWidget*()> makeContent, QObject* drops)
    : m_model(model)
    , m_pointer(std::move(pointer))
    , m_drags(std::move(drags))
    , m_makeContent(std::move(makeContent))
    , m_drops(drops)
{
    m_icon = new QSystemTrayIcon(Platform::TrayIcon::of(QStringLiteral("text.viewfinder")), this);
    m_icon->setToolTip(QStringLiteral("Copy Text from Screen"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
            toggle();
    });
    m_icon->show();
}

TrayPanel::~TrayPanel()
{
    close();
    delete m_popup.data();
    m_icon->hide();
    delete m_icon;
}

bool TrayPanel::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayPanel::toggle()
{
    if (m_popup && m_popup->isVisible())
        close();
    else
        open();
}

void TrayPanel::open()
{
    if (m_popup && m_popup->isVisible())
        return;
    emit opening();
    if (!m_popup) {
        auto* popup = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        popup->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_makeContent());
        popup->setFixedSize(MenuView::panelSize);
        // Its hint offers drops, so it takes them as the window does.
        popup->setAcceptDrops(true);
        ToolKit::Frost::follow(popup);
        m_popup = popup;
        popup->installEventFilter(m_drops);
        popup->installEventFilter(this);
    }
    // Next to the icon when the tray says where it is, on the icon's screen;
    // else at the top right of the screen under the pointer. Either way on
    // that screen's free area, whatever corner the tray is in.
    const QRect icon = m_icon->geometry();
    const bool known = icon.isValid() && !icon.isEmpty();
    const QScreen* screen = QGuiApplication::screenAt(known ? icon.center() : QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_popup->move(PopupPlace::topLeft(icon, m_popup->size(), screen->availableGeometry()));
    m_pressedOutside = false;
    if (m_pointer)
        m_pointer->install([this](Platform::MouseMonitor::Event event) {
            if (event == Platform::MouseMonitor::Event::leftDown || event == Platform::MouseMonitor::Event::leftUp)
                pointer(event == Platform::MouseMonitor::Event::leftDown);
        });
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
}

void TrayPanel::close()
{
    if (m_pointer)
        m_pointer->remove();
    m_pressedOutside = false;
    if (m_popup)
        m_popup->hide();
}

bool TrayPanel::underPointer() const
{
    return m_popup && m_popup->isVisible() && m_popup->frameGeometry().contains(QCursor::pos());
}

void TrayPanel::pointer(bool down)
{
    if (!m_popup || !m_popup->isVisible())
        return;
    const qint64 drags = m_drags ? m_drags->changeCount() : 0;
    if (down) {
        m_pressedOutside = !underPointer();
        m_dragsAtPress = drags;
        return;
    }
    // A drag in the air, or one let go over the panel, leaves it open.
    const bool click = m_pressedOutside && drags == m_dragsAtPress && !m_model.dropTargeted();
    m_pressedOutside = false;
    if (click && !underPointer())
        close();
}

bool TrayPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_popup)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        // Where the desktop's clicks cannot be watched, another window
        // taking over is the click elsewhere.
        if (!(m_pointer && m_pointer->isInstalled()) && !m_model.dropTargeted())
            close();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Lexmond
