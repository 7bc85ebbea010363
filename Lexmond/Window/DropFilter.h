#pragma once

#include <QObject>

#include <functional>

class QMimeData;

namespace Lexmond {

class AppModel;

// Lets the grabber's window and its tray panel take drops: a drag of
// something the grabber can read shows the panel's drop look, and what is let
// go over them is read. A window that closes or hides leaves the look off.
// Installed as an event filter on each window; main thread only.
class DropFilter : public QObject {
    Q_OBJECT
public:
    // Whether a drop holds something to read; with perform, it is read afterwards.
    using Reader = std::function<bool(const QMimeData* data, bool perform)>;

    DropFilter(AppModel& model, Reader read, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& m_model;
    Reader m_read;
};

} // namespace Lexmond
