/*
 * Converts one of a pair's two pictures and stores the URL of its output, so that two threads can
 * each fill their own slot.
 */
#include "Photrel/SelfTest/ConvertPair.h"

#include "Photrel/Engine/Convert.h"

#include <QDir>

namespace Photrel::SelfTest {

void ConvertPair::convertSlot(int slot)
{
    const QUrl source = slot == 0 ? picture : QUrl::fromLocalFile(QDir(twinFolder).filePath(QStringLiteral("PHOTO.jpg")));
    const auto outcome = convert(source, settings, reserver);
    // Locked after the conversion and not before, so the two can really overlap; the lock guards
    // the list alone.
    const QMutexLocker held(&lock);
    filled[slot] = outcome ? std::optional<QUrl>(outcome->outputURL) : std::nullopt;
}

} // namespace Photrel::SelfTest
