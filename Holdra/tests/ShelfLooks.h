#pragma once

// The running shelf looks at its files on a thread of its own: a test that
// judges what a look found waits on the event loop for the look to end.

#include "Holdra/Shelf/ShelfStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace ShelfLooks {

// Asks the store to look again and waits until its look has answered; as
// long as a busy machine needs. Whether the list changed.
inline bool lookAgain(Holdra::ShelfStore& store)
{
    bool changed = false;
    const QMetaObject::Connection heard =
        QObject::connect(&store, &Holdra::ShelfStore::itemsChanged, [&changed] { changed = true; });
    changed = store.refresh() || changed;
    QElapsedTimer waited;
    waited.start();
    while (store.isRefreshing() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(heard);
    return changed && !store.isRefreshing();
}

} // namespace ShelfLooks
