#pragma once

#include "Holdra/Settings/KeyValueStore.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"

#include <QObject>

#include <memory>

namespace Holdra {

// Runs the shelf: its settings, its store, and whether the shelf is wanted on
// screen. The panel that shows it follows showingChanged(); until it exists,
// the shelf keeps files without being seen.
class ShelfController : public QObject {
    Q_OBJECT
public:
    // Builds the settings on the given store and the shelf store on the
    // folder; starts nothing.
    ShelfController(const QString& folder, std::unique_ptr<KeyValueStore> settings, QObject* parent = nullptr);

    Prefs& prefs() { return m_prefs; }
    ShelfStore& store() { return m_store; }

    // Starts following the shelf's changes; shows it when the user asked for
    // it or when it was showing at the last stop, after looking again at
    // every item.
    void start(bool byUser, bool showing);
    void stop();

    bool isShowing() const { return m_showing; }
    void show();
    void hide();
    // Hides a showing shelf; shows a hidden one after looking again at its items.
    void toggle();

    // "Empty", "1 item", "4 items"; missing items count.
    QString statusLine() const;

signals:
    void showingChanged(bool showing);

private:
    void setShowing(bool showing);

    std::unique_ptr<KeyValueStore> m_settings;
    Prefs m_prefs;
    ShelfStore m_store;
    bool m_running = false;
    bool m_showing = false;
    QMetaObject::Connection m_itemsWatch;
};

} // namespace Holdra
