#pragma once

#include <QString>

namespace Inkwen::SelfTest {

class CheckRecorder;

// When marks would be lost, and what closing the window or quitting does
// about them. Saves into the run's folder only.
void unsavedChecks(CheckRecorder& recorder, const QString& folder);

} // namespace Inkwen::SelfTest
