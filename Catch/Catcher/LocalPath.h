#pragma once

#include <QString>
#include <QUrl>

namespace Catch {

// The local path of a file's URL without a trailing slash, a folder's too:
// the one spelling the catcher keeps, compares and shows.
QString localPath(const QUrl& file);

} // namespace Catch
