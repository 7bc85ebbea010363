// Which process made a window, as the X server tells it (X-Resource): a
// program of this user's, started by the test, is told by its process;
// this program's own window, the root window (the server's own), and a
// program of another user are none.
#include "Platform/X11/WindowProcess.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using Platform::X11::WindowProcess;
using TestSupport::waitFor;

namespace {

// The top-level window whose class names the instance, none while there is none.
xcb_window_t windowOfInstance(const QByteArray& instance)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, Platform::X11::qtRootWindow()), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        xcb_get_property_reply_t* klass = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        if (klass && QByteArray(static_cast<const char*>(xcb_get_property_value(klass)),
                                xcb_get_property_value_length(klass))
                             .split('\0')
                             .first() == instance)
            found = children[i];
        std::free(klass);
    }
    std::free(tree);
    return found;
}

// xmessage, as this user or as another, its window's class naming the instance.
class Message {
public:
    ~Message()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool start(const QByteArray& instance, bool asAnotherUser)
    {
        QStringList arguments{QStringLiteral("xmessage"), QStringLiteral("-name"), QString::fromLatin1(instance),
                              QStringLiteral("made by the test")};
        if (asAnotherUser)
            arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups")} + arguments;
        m_process.start(asAnotherUser ? QStringLiteral("setpriv") : arguments.takeFirst(), arguments);
        return m_process.waitForStarted() && waitFor([&] { return windowOfInstance(instance) != XCB_WINDOW_NONE; });
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace

TEST(WindowProcess, AProgramOfThisUsersIsToldByItsProcessNeverThisProgramTheServerOrAnotherUser)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    xcb_connection_t* connection = Platform::X11::qtConnection();

    TestSupport::OtherProgram source;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("harbour.txt"));
    ASSERT_TRUE(TestSupport::writeFile(file, "the harbour\n"));
    ASSERT_TRUE(source.startDirectSaveSource("Harbour.txt", QStringLiteral("S"), file));
    EXPECT_EQ(WindowProcess::of(connection, source.window()), std::optional<qint64>(source.pid()));

    Message mine;
    ASSERT_TRUE(mine.start("kesp-mine", false)) << "xmessage never showed its window";
    EXPECT_EQ(WindowProcess::of(connection, windowOfInstance("kesp-mine")), std::optional<qint64>(mine.pid()));

    QWidget own;
    own.show();
    ASSERT_TRUE(TestSupport::waitForExposed(&own));
    EXPECT_EQ(WindowProcess::of(connection, xcb_window_t(own.windowHandle()->winId())), std::nullopt)
        << "this program's own window";
    EXPECT_EQ(WindowProcess::of(connection, Platform::X11::qtRootWindow()), std::nullopt) << "the server's root";
    EXPECT_EQ(WindowProcess::of(connection, XCB_WINDOW_NONE), std::nullopt);

    // Only the superuser can start a program as another user.
    if (::geteuid() == 0) {
        Message theirs;
        ASSERT_TRUE(theirs.start("kesp-theirs", true)) << "xmessage as another user never showed its window";
        EXPECT_EQ(WindowProcess::of(connection, windowOfInstance("kesp-theirs")), std::nullopt) << "another user's";
    }
}
