#pragma once

#include <memory>

namespace Leafrin {

class AppModel;
class ThumbnailCache;

// The workbench at work on the demo documents, for its pictures and the
// host's preview: the report open with pages turned, moved and chosen, its
// compressed copy, the sample signature placed, the three files in the
// merge list. Settings are in memory only.
struct PreviewModel {
    // None when the demo files cannot be written; they stay until
    // SampleDocs::removeDemoFiles().
    static std::unique_ptr<AppModel> make();
    // The same on the organise tool, its page pictures in the cache and the
    // demo files removed again (the model keeps what it read).
    static std::unique_ptr<AppModel> makeEmbedded(ThumbnailCache& cache);
    // Draws the pictures the views look up first into the cache at once:
    // each merge item's first page, every page of the open file, and the
    // page being signed when asked.
    static void warm(ThumbnailCache& cache, const AppModel& model, bool signPage);
};

} // namespace Leafrin
