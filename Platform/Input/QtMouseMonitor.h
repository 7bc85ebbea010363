#pragma once

#include "Platform/Input/MouseMonitor.h"

#include <QObject>

namespace Platform {

// The local monitor: the program's own mouse events, seen by an event filter
// on the application before its windows get them (they still get them).
class QtMouseMonitor : public QObject, public MouseMonitor {
    Q_OBJECT
public:
    explicit QtMouseMonitor(QObject* parent = nullptr);
    ~QtMouseMonitor() override;

    bool install(Handler handler) override;
    void remove() override;
    bool isInstalled() const override { return static_cast<bool>(m_handler); }
    QString unavailableReason() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

} // namespace Platform
