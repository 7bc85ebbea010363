/*
 * Looks up test originals by name: a name becomes a URL in the folder, with no look at the disk,
 * and that URL is searched for among the stored fingerprints.
 */
#include "Photrel/SelfTest/Originals.h"

#include "ToolKit/Jobs/FileJobError.h"

#include <QDir>

namespace Photrel::SelfTest {

QUrl Originals::url(const QString& name) const { return QUrl::fromLocalFile(QDir(folder).filePath(name)); }

const Fingerprint& Originals::print(const QString& name) const
{
    const QUrl wanted = url(name);
    // The returned reference points into prints, so changing that list can invalidate it.
    for (const auto& [file, print] : prints)
        if (file == wanted)
            return print;
    throw ToolKit::FileJobError(QStringLiteral("No test original named ") + name);
}

} // namespace Photrel::SelfTest
