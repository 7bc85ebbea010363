#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace Lexmond {

class AppModel;
class GrabHistory;
class Settings;

// The grabber's one panel: in its window, in the tray item's pop-up and in a
// host's window. The "Grab" tab starts grabs, asks for screen access and
// lists recent grabs; "Options" holds the settings. It shows the model, the
// settings and the history live and keeps nothing but the chosen tab.
class MenuView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { grab, options };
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

    QSize sizeHint() const override { return panelSize; }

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
    QWidget* makeOptions();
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
};

} // namespace Lexmond
