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
    // A vertical scroller around a pane's content. Its bar shows whenever the
    // content is taller than the pane, in pictures too, so that a list cut at
    // the pane's foot says there is more.
    static QScrollArea* scroller(QWidget* content);
};

} // namespace Leafrin
