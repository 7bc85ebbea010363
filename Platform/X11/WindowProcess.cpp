#include "Platform/X11/WindowProcess.h"

#include "Platform/Files/OpenFolder.h"

#include <QByteArray>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <xcb/res.h>

namespace Platform::X11 {

std::optional<qint64> WindowProcess::of(xcb_connection_t* connection, xcb_window_t window)
{
    if (!connection || window == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    // The window's id names its client: the server answers for the client whose resource it is.
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_generic_error_t* error = nullptr;
    xcb_res_query_client_ids_reply_t* reply =
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    std::optional<qint64> pid;
    for (auto each = xcb_res_query_client_ids_ids_iterator(reply); each.rem > 0; xcb_res_client_id_value_next(&each)) {
        // Client 0 is the server itself, which made the root and its own windows.
        if ((each.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0 || each.data->spec.client == 0 ||
            each.data->length != 4)
            continue;
        pid = qint64(*xcb_res_client_id_value_value(each.data));
    }
    std::free(reply);
    if (!pid || *pid <= 0 || *pid == qint64(::getpid()))
        return std::nullopt;
    const OpenFolder process = OpenFolder::path("/proc/" + QByteArray::number(*pid));
    if (!process.isOpen() || process.seen().st_uid != ::geteuid())
        return std::nullopt;
    return pid;
}

} // namespace Platform::X11
