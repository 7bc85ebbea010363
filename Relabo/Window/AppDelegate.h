#pragma once

#include "Relabo/Model/AppModel.h"
#include "ToolKit/Settings/DefaultsStore.h"
#include "ToolKit/Window/WindowShell.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace Relabo {

class MainView;

// The renamer's window owner: it holds the tool's one model, builds the one
// "Batch Rename" window on first use (a closed window is only hidden and
// comes back as it was), gives files from the notch to the model, keeps the
// window's menu bar with its enabled states following the model, and has
// the model look at the listed folders again whenever the application
// becomes active.
class AppDelegate : public ToolKit::WindowShell {
    Q_OBJECT
public:
    // The window's place is kept in the settings under windowKey.
    AppDelegate(std::unique_ptr<AppModel> model, std::shared_ptr<ToolKit::DefaultsStore> settings,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    static constexpr QSize contentSize{1080, 680};
    static constexpr QSize minimumContentSize{900, 568};
    static QString windowKey() { return QStringLiteral("Relabo.MainWindow"); }

    AppModel* model() const { return m_model.get(); }
    // The window once built; none before the first showWindow() and after close().
    QWidget* window() const { return shellWindow(); }
    MainView* mainView() const;
    // The window's Rename command, which owns Ctrl+Return.
    QAction* renameAction();
    // An item of the menu by its title, or none.
    QAction* menuItem(const QString& title);
    bool watching() const { return static_cast<bool>(m_activation); }

    // From now on, the application becoming active rechecks the listed folders.
    void watchActivation();
    // Stops watching and closes the window for good.
    void close();
    // Keeps the file URLs among these, adds them at the end of the list and shows the window.
    void open(const QList<QUrl>& files);
    // Builds the window when needed and brings it to the front.
    void showWindow() { WindowShell::showWindow(); }
    // "Add Files…": the window first, then the open panel over it.
    void addFiles();

protected:
    void fillMenu(QMenuBar* bar) override;
    QWidget* makeWindow() override;
    void showFromMenu() override { showWindow(); }

private:
    void updateEnabled();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<AppModel> m_model;
    std::shared_ptr<ToolKit::DefaultsStore> m_settings;
    QPointer<MainView> m_view;
    QMetaObject::Connection m_activation;
    QAction* m_addFiles = nullptr;
    QAction* m_clearList = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_undoRename = nullptr;
};

} // namespace Relabo
