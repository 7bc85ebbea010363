#pragma once

#include "Leafrin/Bench/LoadedPdf.h"

#include <QString>

namespace Leafrin::SelfTest {

class Checks;

// The check groups of the workbench's self-test, in the order the runner
// calls them. Each writes only inside the folder it is given.
void rangeChecks(Checks& checks);
void splitChecks(Checks& checks, const LoadedPdf& report, const QString& folder);

// The words of a page; empty when the file or the page cannot be read.
QString pageText(const QUrl& file, int index);
// Pages of the file; -1 when it does not open.
int pageCount(const QUrl& file);

} // namespace Leafrin::SelfTest
