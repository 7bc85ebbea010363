#pragma once

#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace Holdra {

// Pictures of the shelf without a user, a mouse or a real screen: sample
// shelves in a folder of their own, the panel in fixed scenes, three mock
// desktops with the shelf in place, and the settings window. Every scene's
// settings live in memory, so the user's shelf and settings are never touched.
struct Snapshot {
    // One sample shelf: mode 0 empty, 1 mixed (eight items, one missing), 2 many (seventeen).
    class Scene {
    public:
        Scene(const QString& parent, const QString& name, int mode);
        MemoryStore settings;
        Prefs prefs{settings};
        std::unique_ptr<ShelfStore> store;
        ShelfState state;
        QString desk;

        void configure(Edge edge, ShelfSize size, bool dropTargeted, const QList<int>& selected, bool shortcutTaken);
    };

    // Writes the fourteen pictures; true when every one was written.
    static bool run(const QString& directory);
    // The embedded settings over a sample shelf, for a host that shows the tool without starting it.
    static QWidget* embeddedPreview();

    static QByteArray samplePicture(bool warm);
    // Where a shelf sits on the mock screen, and its window.
    static QRectF shelfRect(const QRectF& visible, Edge edge, ShelfSize size, int count);

private:
    static bool renderShelf(Scene& scene, const QString& path, Edge edge, ShelfSize size, bool drop,
                            const QList<int>& selected);
    static bool renderDesk(Scene& scene, const QString& path, Edge edge, ShelfSize size, bool dockLeft);
    static bool renderSettings(Scene& scene, const QString& path, Edge edge, ShelfSize size, bool taken);
    static bool render(QWidget& view, const QString& path, const QString& label);
};

} // namespace Holdra
