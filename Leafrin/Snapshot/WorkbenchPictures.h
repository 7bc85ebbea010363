#pragma once

#include <QString>

namespace Leafrin {

// Pictures of the workbench in its sample states, drawn offscreen over
// sample PDFs made in code in a "Leafrin-demo-" folder that is removed again.
struct WorkbenchPictures {
    // Writes them into the folder, printing a line for each; true when
    // every one was written.
    static bool write(const QString& directory);
};

} // namespace Leafrin
