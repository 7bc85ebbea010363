#pragma once

class QWidget;

namespace Inkwen {

// The editor at work for a host's pane, without starting the tool: a live
// embedded editor over settings kept in memory, on the sample screenshot with
// one mark of every kind and the arrow selected. Each call makes a new one;
// without a sample picture it shows the empty editor.
class EmbeddedPreview {
public:
    static QWidget* make();
};

} // namespace Inkwen
