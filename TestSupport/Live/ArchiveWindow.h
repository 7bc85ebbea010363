#pragma once

// A real archive manager (xarchiver, engrampa, file-roller) showing an archive on the
// test's X server: such programs promise the files dragged out of an archive
// through direct save. The program is started on the archive and its window
// found by its title; the program ends with this object. Where its list's
// first row lies, and when the list has been read, is known for each program
// from the window's top left as the window manager places it.
//
// xarchiver keeps one instance per user across every X server: a second one
// hands its archive over a socket of a fixed name in /tmp to the first and
// ends, so its window opens on the first one's server. Tests running beside
// each other (on their own servers) therefore take turns with it: an
// ArchiveWindow holds a lock for as long as its xarchiver runs.
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

namespace TestSupport {

class XTestInput;

class ArchiveWindow {
public:
    ArchiveWindow() = default;
    ~ArchiveWindow();
    ArchiveWindow(const ArchiveWindow&) = delete;
    ArchiveWindow& operator=(const ArchiveWindow&) = delete;

    // Starts the program (looked up on PATH) on the archive and waits until
    // a window whose title names the archive's file is managed; false with
    // why() when the program is missing, ended first, or its window never came.
    [[nodiscard]] bool open(const QString& program, const QString& archive);
    QString why() const { return m_why; }

    // Waits until the archive's list has been read and drawn, and answers
    // where the name in its first row is on the screen; none when it never was.
    std::optional<QPoint> firstRow() const;
    // Where the name in the row below that one is on the screen; none where
    // how far apart the program draws its rows is not known.
    std::optional<QPoint> nextRow(QPoint row) const;
    // Whether the row shows picked: it turns blue beside its name.
    static bool picked(QPoint row);
    // Picks the first two rows of the list, whose first row is given: a
    // click on the second, then Shift+Up; true once both show picked.
    [[nodiscard]] bool pickFirstTwo(XTestInput& hand, QPoint first) const;
    // The process that made its window, as the X server knows it; none
    // before the window is found.
    std::optional<qint64> process() const;

private:
    // Where the window's inside begins on the screen now (the window
    // manager may still move a window it has just placed).
    QPoint topLeft() const;

    // Waits until no other test's program of the kind runs; false when one
    // still does at the bound.
    bool takeTurn(const QString& program);

    QString m_program;
    QFile m_turn;
    QProcess m_process;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QString m_why;
};

} // namespace TestSupport
