#pragma once

#include "Holdra/Shelf/DragOperations.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QMenu;

namespace Holdra {

// One item a drag off the shelf carries: its file, and for a kept text or
// link the words or the address too, and the picture under the pointer.
struct DragPayload {
    QUuid id;
    QUrl file;
    QString text;                  // a kept text's words, or a kept link's address
    std::optional<QUrl> address;   // a kept link's address
    QImage image;
};

// Where an item handle's gestures go. Made without arguments, every
// callback does nothing and answers nothing.
struct HandleActions {
    std::function<void(const QUuid& id, bool command, bool shift)> press = [](const QUuid&, bool, bool) {};
    // A press ended: a mouse up (moved false, the click count) or the end of a drag (true, 0).
    std::function<void(bool moved, int clicks)> release = [](bool, int) {};
    std::function<QList<DragPayload>(const std::optional<QUuid>& id)> payload =
        [](const std::optional<QUuid>&) { return QList<DragPayload>(); };
    std::function<DragOperations(const QList<QUuid>& ids)> operations = [](const QList<QUuid>&) {
        return DragOperations();
    };
    std::function<void(const QList<QUuid>& ids, DragOperations performed)> dragEnded =
        [](const QList<QUuid>&, DragOperations) {};
    // The item's context menu, owned by the caller; none for no menu.
    std::function<QMenu*(const QUuid& id)> menu = [](const QUuid&) -> QMenu* { return nullptr; };
};

// What the shelf's views ask for.
struct ShelfActions {
    std::function<void()> hide = [] {};
    std::function<void()> settings = [] {};
    std::function<void()> clear = [] {};
    std::function<void(const QUuid& id)> remove = [](const QUuid&) {};
    HandleActions handle;
};

// What the settings view's two buttons do.
struct SettingsActions {
    std::function<void()> toggleShelf = [] {};
    std::function<void()> turnOff = [] {};
};

} // namespace Holdra
