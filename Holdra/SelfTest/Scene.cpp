/*
 * Prepares a press noted at change count 100 with the pasteboard then at 101, holding files; each
 * move advances the clock before the watcher judges it.
 */
#include "Holdra/SelfTest/Scene.h"

namespace Holdra::SelfTest {

Scene Scene::freshPressWithFiles()
{
    Scene scene;
    scene.watcher.pressed(100);
    scene.changeCount = 101;
    scene.content = DragWatcher::Content::files;
    return scene;
}

DragWatcher::Verdict Scene::move(bool appearOnDrag, bool shelfVisible, double by)
{
    clock += by;
    return watcher.moved(clock, appearOnDrag, shelfVisible, [this] {
        ++looks;
        return DragWatcher::Look{changeCount, content};
    });
}

} // namespace Holdra::SelfTest
