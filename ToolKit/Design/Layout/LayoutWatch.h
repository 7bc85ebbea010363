#pragma once

#include "ToolKit/Design/Layout/LayoutFinding.h"

#include <QObject>
#include <QStringList>

class QWidget;

namespace ToolKit {

// Walks every window as it is drawn (a picture of it or a paint on screen), once per drawing,
// while it watches the application, and keeps what the walks found, one line
// per finding: "window | state | widget | what is wrong". The state is the
// name a picture gives its window (see pictureName), else the window's class,
// size and theme. Main thread.
class LayoutWatch : public QObject {
    Q_OBJECT
public:
    // window: what the lines call the windows watched (a tool's name).
    explicit LayoutWatch(const QString& window, QObject* parent = nullptr);
    ~LayoutWatch() override;

    QStringList findings() const { return m_findings; }
    // How many window states were walked.
    int walked() const { return m_walked; }

    // The name of the state a window is drawn in, for the lines.
    static void setPictureName(QWidget* window, const QString& name);
    static QString stateOf(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_window;
    QStringList m_findings;
    int m_walked = 0;
    // The window being drawn now, walked already.
    const QWidget* m_drawing = nullptr;
    bool m_walking = false;
};

} // namespace ToolKit
