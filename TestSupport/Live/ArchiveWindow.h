#pragma once

// A real archive manager (xarchiver, engrampa) showing an archive on the
// test's X server: such programs promise the files dragged out of an archive
// through direct save. The program is started on the archive and its window
// found by its title, as the window manager placed it; the program ends with
// this object. Where a row of its list lies is the test's to say (from the
// window's top left), and the list is read once the row shows ink.
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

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
    // Where the window's inside begins on the screen.
    QPoint topLeft() const { return m_topLeft; }
    QString why() const { return m_why; }

    // Whether the screen shows dark ink (text) anywhere in the area.
    static bool inked(const QRect& area);

private:
    QProcess m_process;
    QPoint m_topLeft;
    QString m_why;
};

} // namespace TestSupport
