#pragma once

#include <memory>

namespace Relabo {

class AppModel;

// A model made in code for pictures and the embedded preview: a few photo
// names in a made-up Pictures folder with three rules. It has no settings
// store and no folder, and nothing it lists is on disk.
struct SampleModel {
    static std::unique_ptr<AppModel> make();
    // The same list with one rule of every kind (the rule sheet).
    static std::unique_ptr<AppModel> withEveryRule();
};

} // namespace Relabo
