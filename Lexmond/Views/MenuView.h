#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace Lexmond {

class AppModel;
class GrabHistory;
class Settings;

// The grabber's one panel: in its window, in the tray item's pop-up and in a
// host's window. The "Grab" tab starts grabs, asks for screen access and
// lists recent grabs; "Options" holds the settings. It shows the model, the
// settings and the history live and keeps nothing but the chosen tab
// and how far its options are scrolled.
class MenuView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { grab, options };
    // The panel's one size, in its window, its tray pop-up and a host. What
    // runs longer scrolls within it: the recent grabs, and the options.
    static constexpr QSize panelSize{340, 592};

    MenuView(AppModel& model, Settings& settings, GrabHistory& history, bool embedded,
             std::function<QString()> statusLine, QWidget* parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // Builds the panel again from what it shows now (otherwise done on the next turn of the event loop).
    void rebuild();

    // "Works offline", and with a version " · " the application's name and version.
    static QString footerText(const QString& appName, const QString& version);
    static QString modeExplanation(int mode);
    // What the options say of the languages text is read in: those in use
    // (Tesseract codes joined by "+") and the locale's that lack their data.
    static QString languagesText(const QString& inUse, const QStringList& missing);

    QSize sizeHint() const override { return panelSize; }
    QSize minimumSizeHint() const override { return panelSize; }
    // A frame of its own size: its height does not follow its width.
    bool hasHeightForWidth() const override { return false; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRebuild();
    QWidget* makeCard();
    QWidget* makeGrabButtons();
    QWidget* makeRecent();
    // The options, with a warning under the shortcut when one is given.
    QWidget* makeOptions(const QString& warning);
    static QString takenWarning(const QString& shortcut);
    // The options in a scroll area filling the panel's free height, scrolled
    // to offset (where they stood before the panel was built again), or to
    // their end when a warning has just come under the shortcut.
    QWidget* makeOptionsScroll(const QString& warning, int offset);
    QWidget* makeHeader();
    QWidget* makeFooter();

    AppModel& m_model;
    Settings& m_settings;
    GrabHistory& m_history;
    bool m_embedded;
    std::function<QString()> m_statusLine;
    Tab m_tab = Tab::grab;
    QVBoxLayout* m_layout;
    QWidget* m_highlight;
    bool m_rebuildPending = false;
    // The options' scroll area while the options tab shows, and the warning
    // under the shortcut it was built with.
    QPointer<QScrollArea> m_optionsScroll;
    QString m_optionsWarning;
};

} // namespace Lexmond
