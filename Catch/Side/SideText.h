#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace Catch {

// The side panel's type: Inter at sizes in logical pixels, and the rounded
// face for its headings and the bubble's title.
struct SideText {
    static QFont font(qreal pixels, QFont::Weight weight, const QPaintDevice* device, bool rounded = false);
};

} // namespace Catch
