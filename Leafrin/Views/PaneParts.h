#pragma once

#include "Leafrin/Bench/LoadedPdf.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace ToolKit {
class FrostLabel;
}

namespace Leafrin {

// Small pieces the panes share.
struct PaneParts {
    // The open PDF's name and summary with "Open Another…".
    static QWidget* fileChip(const LoadedPdf& file, std::function<void()> change);
    // A line of words on the left and the pane's buttons on the right.
    static QWidget* actionBar(ToolKit::FrostLabel* leading, const QList<QWidget*>& trailing);
    // Words for the action bar: detail text, at most two lines.
    static ToolKit::FrostLabel* barText(const QString& text);
    // A vertical scroller around a pane's content. For still pictures it has
    // no bars: the content shows from its top, unscrolled, cut at the edge.
    static QScrollArea* scroller(QWidget* content, bool still);
};

} // namespace Leafrin
