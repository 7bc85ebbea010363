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
    // The panel as designed. With the desktop's type and key names its
    // options may need more room; the panel then takes what they need.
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

    // The designed size, or wider and taller where the options tab (with the
    // shortcut warning, its tallest state) needs more; the same on either
    // tab, so a window keeps one size.
    QSize fittedSize() const { return m_fitted; }
    QSize sizeHint() const override { return m_fitted; }
    QSize minimumSizeHint() const override { return m_fitted; }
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
    QWidget* makeHeader();
    QSize measure();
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
    QSize m_fitted = panelSize;
    QString m_measuredFor;  // the shortcut message the size was measured with
};

} // namespace Lexmond
