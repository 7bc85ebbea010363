#pragma once

#include "Photrel/SelfTest/Originals.h"
#include "Photrel/Settings/OutputFormat.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace Photrel::SelfTest {

class CheckLog;

// The check groups, each on the run's scratch folder. A step a check needs
// that fails throws ToolKit::FileJobError, which ends the run.
void runFormatChecks(const QString& scratch, const Originals& originals, const QList<OutputFormat>& formats, CheckLog& log);
void runResizeChecks(const QString& scratch, const Originals& originals, CheckLog& log);
void runQualityChecks(const QString& scratch, const Originals& originals, const QList<OutputFormat>& formats, CheckLog& log);
void runMetadataChecks(const QString& scratch, const Originals& originals, CheckLog& log);
void runNamingChecks(const QString& scratch, const Originals& originals, CheckLog& log);
void runWebpInputCheck(const QString& scratch, CheckLog& log);
void runScanChecks(const QString& scratch, const Originals& originals, CheckLog& log);
void runColourChecks(const QString& scratch, const QList<OutputFormat>& formats, CheckLog& log);
void runMemoryChecks(const QString& scratch, CheckLog& log);
void runCropLimitChecks(const QString& scratch, const QUrl& photo, const QUrl& sideways, const QList<OutputFormat>& formats,
                        CheckLog& log);
void runBatchChecks(const QString& scratch, const QUrl& photo, const QUrl& cutout, const QUrl& broken, CheckLog& log);
void runToolChecks(const QString& scratch, const QUrl& photo, CheckLog& log);

// Turns the main event loop in steps of 5 ms while the condition holds, for
// at most the bound; the condition's last answer.
bool waitWhile(const std::function<bool()>& holds, int boundMs);

} // namespace Photrel::SelfTest
