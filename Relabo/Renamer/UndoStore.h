#pragma once

#include "Relabo/Renamer/Batch.h"
#include "Relabo/Renamer/Renamer.h"

#include <QString>
#include <optional>

namespace Relabo {

// Keeps the last rename in "last-rename.json" so it can be put back, also
// after a restart.
struct UndoStore {
    QString path;  // the file; its folder is made on first write

    // Writes the batch atomically; a failure only means it is not kept.
    void save(const Batch& batch) const;
    // The kept batch; none when there is no file or it cannot be read.
    std::optional<Batch> load() const;
    // Reverses every move and renames them back, the shallowest paths first.
    static Renamer::Outcome putBack(const Batch& batch);
    static Renamer::Outcome putBack(const Batch& batch, const Renamer::Step& step);
    // Forgets the kept batch; a missing file is fine.
    void clear() const;
};

} // namespace Relabo
