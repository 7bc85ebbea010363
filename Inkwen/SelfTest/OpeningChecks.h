#pragma once

#include <QString>

namespace Inkwen::SelfTest {

class CheckRecorder;

// The ways into a picture: files of every format at their own size and
// resolution, data without a name, refusals with a notice, pasting from a
// clipboard of the group's own, and replacing a picture with unsaved marks.
// Writes its test files into the run's folder.
void openingChecks(CheckRecorder& recorder, const QString& folder);

} // namespace Inkwen::SelfTest
