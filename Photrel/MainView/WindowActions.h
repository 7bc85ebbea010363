#pragma once

#include <functional>

namespace Photrel {

// The three things a converter view asks of whatever window holds it. The
// maker of the value decides which window their panels attach to; the views
// only call them. Empty actions do nothing.
struct WindowActions {
    std::function<void()> addImages;
    std::function<void()> chooseFolder;
    std::function<void()> convert;

    void runAddImages() const { if (addImages) addImages(); }
    void runChooseFolder() const { if (chooseFolder) chooseFolder(); }
    void runConvert() const { if (convert) convert(); }
};

} // namespace Photrel
