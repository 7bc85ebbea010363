#pragma once

// The open island at rest, as the live tests wait for it before they aim at
// a tile: its tiles move while it opens, and a tile's frame read before then
// is not where the tile comes to lie.
#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Windows/NotchPanel.h"
#include "Platform/App/Sanitizers.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ScreenPicture.h"

namespace Catch {

// Waits until the open island is still (dealt, its outline and every moving
// value at rest, each having been shown the model as it is: the stage has
// drawn a whole frame since the model's last change it draws) and its frame
// is on the screen.
inline bool islandStillOnScreen(NotchCatcher& catcher)
{
    NotchStage* drawn = catcher.panel()->findChild<NotchStage*>();
    // The bound only stops a hang: the tiles' previews (a page read, a
    // subject cut out) take far longer under the sanitizers on busy cores.
    return drawn &&
           TestSupport::waitFor(
               [&] {
                   drawn->time().catchUp();
                   return drawn->drawnSinceChange() && catcher.model().dealt() && !catcher.motion().isRunning() &&
                          !drawn->time().moving();
               },
               30000 * Platform::Sanitizers::slowdown) &&
           TestSupport::waitForFrame(catcher.panel());
}

} // namespace Catch
