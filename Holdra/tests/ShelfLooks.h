#pragma once

// The running shelf looks at its files on a thread of its own: a test that
// judges what a look found waits on the event loop for the look to end.

#include "Holdra/Shelf/ShelfStore.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace ShelfLooks {

// Asks the store to look again and turns the event loop until that look has
// answered, and no further, so what the answer started (searches for moved
// files) is seen under way; as long as a busy machine needs. Whether the
// list changed.
inline bool lookAgain(Holdra::ShelfStore& store)
{
    bool changed = false;
    QEventLoop loop;
    const QMetaObject::Connection heard =
        QObject::connect(&store, &Holdra::ShelfStore::itemsChanged, [&changed] { changed = true; });
    QObject::connect(&store, &Holdra::ShelfStore::refreshed, &loop, &QEventLoop::quit);
    bool late = false;
    QTimer::singleShot(120000, &loop, [&] {
        late = true;
        loop.quit();
    });
    changed = store.refresh() || changed;
    // A look under way when this one was asked for answers first; this one follows it.
    while (store.isRefreshing() && !late)
        loop.exec();
    QObject::disconnect(heard);
    return changed && !store.isRefreshing();
}

} // namespace ShelfLooks
