#pragma once

#include <QDir>
#include <QStringList>

namespace Loopra::SelfTest {

// The names in a folder (the temporary folder by default) that look like the
// editor's working files: "Loopra-" … ".gif" or ".mp4", sorted. Empty when
// the folder cannot be listed. Compare the names before and after a step
// (leftBehind) so that files of other programs never count.
QStringList leftoverWorkingFiles(const QString& folder = QDir::tempPath());

} // namespace Loopra::SelfTest
