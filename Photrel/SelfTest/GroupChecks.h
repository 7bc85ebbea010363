#pragma once

#include <QString>
#include <QUrl>

namespace Photrel::SelfTest {

class CheckLog;

// The check groups that follow the conversion checks, each on the run's
// scratch folder and its test photo.
void runCropLimitChecks(const QString& scratch, const QUrl& photo, CheckLog& log);
void runBatchChecks(const QString& scratch, const QUrl& photo, CheckLog& log);
void runToolChecks(const QString& scratch, const QUrl& photo, CheckLog& log);

} // namespace Photrel::SelfTest
