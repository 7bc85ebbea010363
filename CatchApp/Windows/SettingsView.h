#pragma once

#include "CatchApp/Windows/LoginBinding.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QPointer>
#include <QStringList>

namespace Catch {
class NotchCatcher;
}
namespace ToolKit {
class FrostButton;
class FrostLabel;
class FrostNotice;
class FrostRemovableChip;
class FrostRow;
class FrostToggleRow;
}

class QScrollArea;
class QVBoxLayout;

namespace CatchApp {

// The application's own settings: catching on and off, the soft focus, the
// hour off, the applications the notch stays out of, opening at login, a
// privacy note, the version and a way to mail support. Without a catcher (in
// pictures) the controls move but change nothing.
class SettingsView : public ToolKit::FrostRoot {
    Q_OBJECT
public:
    static constexpr QSize contentSize{520, 640};

    SettingsView(Catch::NotchCatcher* catcher, LoginBinding opensAtLogin, bool scrolls,
                 ToolKit::FrostContext context = {}, QWidget* parent = nullptr);

    // Fills the view from the catcher (done each time the view appears).
    void load();
    // Ends the hour off.
    void resume();
    // Lets the notch work again in that application (every entry of it).
    void unmute(const QString& identifier);
    // The name on an application's chip: its desktop entry's name, else the identifier.
    static QString displayName(const QString& identifier);

    bool catching() const { return m_catching; }
    bool softFocus() const { return m_softFocus; }
    const QStringList& muted() const { return m_muted; }
    bool paused() const { return m_paused; }

    ToolKit::FrostToggleRow* catchingRow() const { return m_catchingRow; }
    ToolKit::FrostToggleRow* softFocusRow() const { return m_softFocusRow; }
    ToolKit::FrostToggleRow* loginRow() const { return m_loginRow; }
    ToolKit::FrostNotice* pauseNotice() const { return m_notice; }
    ToolKit::FrostRow* staysOutRow() const { return m_staysOut; }
    QList<ToolKit::FrostRemovableChip*> chips() const { return m_chips; }
    ToolKit::FrostLabel* versionLabel() const { return m_version; }
    ToolKit::FrostButton* supportButton() const { return m_support; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeContent();
    void showMuted();
    void showState();

    QPointer<Catch::NotchCatcher> m_catcher;
    LoginBinding m_opensAtLogin;
    bool m_catching = true;
    bool m_softFocus = true;
    QStringList m_muted;
    QStringList m_shownMuted;
    bool m_paused = false;

    ToolKit::FrostToggleRow* m_catchingRow = nullptr;
    ToolKit::FrostToggleRow* m_softFocusRow = nullptr;
    ToolKit::FrostToggleRow* m_loginRow = nullptr;
    ToolKit::FrostNotice* m_notice = nullptr;
    QVBoxLayout* m_mutedBox = nullptr;
    ToolKit::FrostRow* m_staysOut = nullptr;
    QList<ToolKit::FrostRemovableChip*> m_chips;
    ToolKit::FrostLabel* m_version = nullptr;
    ToolKit::FrostButton* m_support = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace CatchApp
