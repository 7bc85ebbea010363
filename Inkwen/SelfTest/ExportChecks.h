#pragma once

#include <QString>

namespace Inkwen::SelfTest {

class CheckRecorder;

// Getting a marked-up picture out: full-size renders, offered names, PNG and
// JPEG, hidden regions in every output, Save and the original file, Copy to a
// clipboard of the group's own, drag files, and a 5K picture in good time.
// Writes into the run's folder only.
void exportChecks(CheckRecorder& recorder, const QString& folder);

} // namespace Inkwen::SelfTest
