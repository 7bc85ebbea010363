#pragma once

#include <QDir>
#include <QStringList>

namespace Loopra::SelfTest {

// The names in a folder (the temporary folder by default) that look like the
// editor's working files: "Loopra-" … ".gif" or ".mp4", in listing order.
// Empty when the folder cannot be listed.
QStringList leftoverWorkingFiles(const QString& folder = QDir::tempPath());

// The names among `after` that `before` did not have: what a step left
// behind, so files of other programs sharing the folder never count.
QStringList leftBehind(const QStringList& before, const QStringList& after);

// The names in a folder that begin with a prefix, in listing order.
QStringList namesStarting(const QString& prefix, const QString& folder = QDir::tempPath());

} // namespace Loopra::SelfTest
