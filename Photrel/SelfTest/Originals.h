#pragma once

#include "Photrel/SelfTest/TestFiles.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace Photrel::SelfTest {

// The test originals of a run: their folder, the pictures written in order
// and each one's fingerprint taken right after they were made.
struct Originals {
    QString folder;
    QList<PictureEntry> list;
    QList<std::pair<QUrl, Fingerprint>> prints;

    QUrl url(const QString& name) const;
    // The fingerprint taken when the originals were made; throws for a name that is not one.
    const Fingerprint& print(const QString& name) const;
};

} // namespace Photrel::SelfTest
