#pragma once

#include <QList>
#include <QtGlobal>

namespace Inkwen {
class Editor;
}

namespace Inkwen::SelfTest {

class CheckRecorder;

// Numbered steps: numbering, undo, renumbering after removal, stacking,
// duplicates and a step dragged into place.
void stepChecks(CheckRecorder& recorder);
// The part after the first four steps were dropped (their ids bottom to top,
// the last one selected): removing, restoring, re-stacking and duplicating.
// With fewer than four ids it records the first of these as failed and stops.
void renumberingChecks(CheckRecorder& recorder, Editor& editor, const QList<qint64>& dropped);

} // namespace Inkwen::SelfTest
