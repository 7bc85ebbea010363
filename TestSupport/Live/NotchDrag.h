#pragma once

// A drag as a person makes it onto the real program's island, watched from
// outside: from another program's window up to the notch, until the island
// is open and takes the pointer over a tile, then onto the tile and let go
// there. Each step of the drag waits until the source has handled the last,
// and each wait is for a state, never for a time.
#include <QPoint>
#include <QString>

namespace TestSupport {

class KespProgram;
class OtherProgram;
class XTestInput;

// Presses in the source's window (its drag starts there), carries the drag
// up to the notch and, once the island is open and takes the pointer over
// `tileInPanel` (panel coordinates, NotchTiles.h), onto that tile, and lets
// go once the source has been told the island takes the drop there. The
// reason it went wrong, or empty; the button is let go either way.
QString dropOnNotchTile(KespProgram& program, OtherProgram& source, XTestInput& pointer, QPoint tileInPanel);

// Whether the island is done with its drop: it shows the job's outcome (the
// done face, far smaller than the open island) or has folded away, so the
// next drag starts a catch of its own.
bool islandSettled(KespProgram& program);

} // namespace TestSupport
