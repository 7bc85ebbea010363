#pragma once

#include "ToolKit/Contract/ToolGroup.h"

#include <QSizeF>
#include <QString>
#include <functional>

class QWidget;

namespace ToolKit {

// The self-check that a tool shows properly inside a host's pane. It asks a
// tool that was never started for its embedded view (there must be none),
// then measures the tool's embedded preview: a window tool's pane must fill
// the usual pane, grow with a big window and come down to the application
// window's smallest size; a background tool's panel must be a sensible size.
// One "app window: " line per check on standard output; true when every
// check passed. The views made are deleted before it returns. Main thread.
struct EmbeddingCheck {
    static constexpr QSizeF usualPane{950, 700};
    static constexpr QSizeF bigWindow{1700, 1100};
    static constexpr QSizeF tinyProposal{10, 10};
    static constexpr QSizeF smallestWindow{671, 527};

    static bool run(const std::function<QWidget*()>& makeEmbedded, const std::function<QWidget*()>& preview,
                    ToolKind kind);

    // "950 × 700": each side cut to a whole number.
    static QString sizeText(const QSizeF& size);
};

// The name the tools call it by.
inline bool checkEmbedding(const std::function<QWidget*()>& makeEmbedded, const std::function<QWidget*()>& preview,
                           ToolKind kind)
{
    return EmbeddingCheck::run(makeEmbedded, preview, kind);
}

} // namespace ToolKit
