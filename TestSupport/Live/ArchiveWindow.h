#pragma once

// A real archive manager (xarchiver, engrampa) showing an archive on the
// test's X server: such programs promise the files dragged out of an archive
// through direct save. The program is started on the archive and its window
// found by its title; the program ends with this object. Where a row of its
// list lies is the test's to say (from the window's top left), and the list
// is read once the row shows ink there.
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <functional>
#include <optional>

namespace TestSupport {

class ArchiveWindow {
public:
    ArchiveWindow() = default;
    ~ArchiveWindow();
    ArchiveWindow(const ArchiveWindow&) = delete;
    ArchiveWindow& operator=(const ArchiveWindow&) = delete;

    // Starts the program (looked up on PATH) on the archive and waits until
    // a window whose title names the archive's file is managed; false with
    // why() when the program is missing or its window never came.
    [[nodiscard]] bool open(const QString& program, const QString& archive);
    // Where the window's inside begins on the screen now (the window
    // manager may still move a window it has just placed).
    QPoint topLeft() const;
    QString why() const { return m_why; }

    // Waits until the window shows what the test looks for, given where the
    // window's inside begins (read afresh each time), and answers that
    // place; none when it never showed.
    std::optional<QPoint> waitUntilShows(const std::function<bool(QPoint topLeft)>& shows) const;

    // Whether the screen shows dark ink (text) on a light ground in the
    // area: a window not drawn yet is dark all over, and shows no ink.
    static bool inked(const QRect& area);
    // Whether the screen's pixel is of a strong colour there (a lit button,
    // not a pale one).
    static bool lit(QPoint at);

private:
    QProcess m_process;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QString m_why;
};

} // namespace TestSupport
