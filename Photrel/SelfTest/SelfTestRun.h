#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace Photrel::SelfTest {

class CheckLog;
class ChipLog;

// The converter's self-test: every group of checks on pictures it draws
// itself, in a scratch folder of its own ("Photrel-selftest-" and a UUID in
// the temporary folder), removed afterwards whatever happened. Prints one
// line per check and the summary; true when nothing failed. Each run counts
// its own failures.
bool run();
// The same with the conversion checks given, for tests of the run itself.
bool run(const std::function<void(const QString& scratch, CheckLog& log)>& groups);

// The groups, each on the scratch folder; a step a check needs that fails
// throws FileJobError, which ends the run.
void runConversionChecks(const QString& scratch, CheckLog& log);

// The notch jobs checked as the notch runs them, in a scratch folder of
// their own, within five minutes: a run that takes longer is a failure.
bool runChipChecks();
// The same with the limit and the checks given, for tests of the run itself.
bool runChipChecks(std::chrono::milliseconds limit, const std::function<void(const QString& scratch, ChipLog& log)>& body);

// The scratch folders' name prefixes.
inline constexpr const char* scratchPrefix = "Photrel-selftest-";
inline constexpr const char* chipScratchPrefix = "Photrel-chipcheck-";

} // namespace Photrel::SelfTest
