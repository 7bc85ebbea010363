#pragma once

// A real file manager (pcmanfm, thunar) showing a folder on the test's X
// server, as a drop target for files dragged out of the program under test.
// Each runs on a D-Bus session bus of its own (thunar will not start without
// one; both keep one instance per bus), with its settings and caches in
// folders of its own, and ends with this object. Its window is found by its
// title, which names the folder.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <optional>

namespace TestSupport {

class FileManagerWindow {
public:
    FileManagerWindow() = default;
    ~FileManagerWindow();
    FileManagerWindow(const FileManagerWindow&) = delete;
    FileManagerWindow& operator=(const FileManagerWindow&) = delete;

    // Starts the program (looked up on PATH) on the folder and waits until
    // its window, whose title names the folder, is managed and takes drops;
    // false with why() when the program or the bus is missing, the program
    // ended first, or its window never came.
    [[nodiscard]] bool open(const QString& program, const QString& folder);
    QString why() const { return m_why; }

    // A point in the window's folder view clear of the files it lists (they
    // are laid out from its top left), where a drop lands in the folder.
    std::optional<QPoint> emptyPlace() const;
    // What the program has written to its standard error so far.
    QByteArray errors();
    // Its window (the program's own, inside the window manager's frame); none until open.
    xcb_window_t window() const { return m_window; }

private:
    bool startBus();
    void stop();

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_process;
    QByteArray m_errors;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QString m_why;
};

} // namespace TestSupport
