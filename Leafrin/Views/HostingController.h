#pragma once

class QWidget;

namespace Leafrin {

class AppModel;
class ThumbnailCache;

// The one way the workbench is made for a host's pane: the whole main view
// over the model, embedded (no sidebar header, the overlay root), with no
// size of its own, taking whatever room the host gives it. The running
// tool, its preview and its self-test all embed through here.
struct HostingController {
    static QWidget* make(AppModel* model, ThumbnailCache* cache);
};

} // namespace Leafrin
