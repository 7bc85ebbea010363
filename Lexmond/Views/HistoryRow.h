#pragma once

#include "Lexmond/History/Grab.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace Lexmond {

// One recent grab in the panel: its kind, its text on at most two lines,
// how long ago it was made (or "Copied" just after a click), and a copy
// symbol. A click copies it again.
class HistoryRow : public QWidget {
    Q_OBJECT
public:
    HistoryRow(const Grab& grab, bool copied, std::function<void()> action, QWidget* parent = nullptr);

    // "3 lines · just now", "QR code · 10 min ago", "1 line · 14:05".
    static QString detail(const Grab& grab, const QDateTime& now);
    // The grab's non-empty lines joined by single spaces.
    static QString oneLine(const QString& text);
    // The lines that are not empty, whatever breaks them.
    static int countLines(const QString& text);

    const Grab& grab() const { return m_grab; }
    bool hovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateAction();

    Grab m_grab;
    bool m_copied;
    bool m_hovering = false;
    std::function<void()> m_action;
    class QWidget* m_actionSymbol = nullptr;
};

} // namespace Lexmond
