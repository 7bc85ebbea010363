#pragma once

#include "Photrel/Settings/OutputFormat.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace Photrel::SelfTest {

class CheckLog;

// The check groups that follow the conversion checks, each on the run's
// scratch folder and its test photo.
void runColourChecks(const QString& scratch, const QList<OutputFormat>& formats, CheckLog& log);
void runMemoryChecks(const QString& scratch, CheckLog& log);
void runCropLimitChecks(const QString& scratch, const QUrl& photo, CheckLog& log);
void runBatchChecks(const QString& scratch, const QUrl& photo, CheckLog& log);
void runToolChecks(const QString& scratch, const QUrl& photo, CheckLog& log);

// Turns the event loop until the condition holds or the time is up; the condition's last answer.
bool waitFor(const std::function<bool()>& done, int boundMs);
// Whether a folder holds only whole pictures: no hidden temporary file, every file decodes.
bool onlyWholeFiles(const QString& folder);

} // namespace Photrel::SelfTest
