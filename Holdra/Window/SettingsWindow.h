#pragma once

#include "Holdra/Panel/ShelfActions.h"

#include <QWidget>

namespace Holdra {

class KeyValueStore;
class Prefs;
class SettingsView;
class ShelfState;
class ShelfStore;

// The shelf's settings window, made at 440 × 400 and given its content's
// fitting size, titled with the tool's name. Made once and fronted
// afterwards; closing it only hides it. Where it stood is kept in the tool's
// settings under "Holdra.MainWindow"; without that, its first show centres it.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(Prefs& prefs, ShelfStore& store, ShelfState& state, SettingsActions actions, KeyValueStore& settings);

    static constexpr QSize size{440, 400};
    static QString geometryKey() { return QStringLiteral("Holdra.MainWindow"); }

    SettingsView* view() const { return m_view; }
    void front();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    KeyValueStore& m_settings;
    SettingsView* m_view;
    bool m_placed = false;
};

} // namespace Holdra
