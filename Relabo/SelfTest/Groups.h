#pragma once

#include <QString>

namespace Relabo::SelfTest {

class Checks;

// The ten groups of the renamer's self-test, in the order they run. The disk
// groups work in the folder they are given, inside the run's scratch folder.
void ruleChecks(Checks& checks);
void clashChecks(Checks& checks);
void sortChecks(Checks& checks);
void scanChecks(Checks& checks, const QString& folder);
void renameChecks(Checks& checks, const QString& folder);
void undoChecks(Checks& checks, const QString& folder);
void presetChecks(Checks& checks, const QString& folder);
void appChecks(Checks& checks, const QString& folder);
void toolChecks(Checks& checks, const QString& folder);
void embedChecks(Checks& checks);

} // namespace Relabo::SelfTest
