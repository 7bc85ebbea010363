#pragma once

class QWidget;

namespace Platform {

// Whether a widget takes files that another program promises to write only
// when the drop asks for them (direct save). A drop of such a file on a
// widget that takes them waits until the file has come; any other widget
// gets the drop as the toolkit delivers it, with every type the drag offers
// (a picture out of a web page offers its bytes and its address too).
struct PromiseTarget {
    static void mark(QWidget& widget);
    static bool takes(const QWidget& widget);
};

} // namespace Platform
