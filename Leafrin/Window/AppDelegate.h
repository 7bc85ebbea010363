#pragma once

#include "Leafrin/Model/AppModel.h"
#include "ToolKit/Settings/DefaultsStore.h"
#include "ToolKit/Window/WindowShell.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace Leafrin {

class MainView;
class ThumbnailCache;

// The started PDF tool's controller: it owns the workbench model, builds the
// workbench's menu once, makes and shows the one "PDF Tools" window (closing
// it only hides it), hands out embedded views of the same model and ends
// everything when the tool stops.
class AppDelegate : public ToolKit::WindowShell {
    Q_OBJECT
public:
    // The window's place is kept in the settings under windowKey.
    explicit AppDelegate(std::shared_ptr<ToolKit::DefaultsStore> settings = nullptr, QObject* parent = nullptr);
    ~AppDelegate() override;

    static constexpr QSize contentSize{1040, 700};
    static constexpr QSize minimumContentSize{900, 600};
    static QString windowKey() { return QStringLiteral("Leafrin.MainWindow"); }

    AppModel* model() const { return m_model.get(); }
    void setModel(std::unique_ptr<AppModel> model);
    // The window once made; none before the first openWindow() and after close().
    QWidget* window() const { return shellWindow(); }
    MainView* mainView() const;
    ThumbnailCache* thumbnails() const { return m_thumbnails.get(); }

    // Shows the window, making it first; nothing without a model.
    void openWindow();
    // The pad down, the window closed, the model gone.
    void close();
    // A new view of the model for a host's pane; none without a model.
    QWidget* makeEmbedded() const;
    // The Tools menu's command: a tool's raw value chooses it and shows the
    // window; anything else does nothing.
    void chooseTool(const QVariant& raw);
    // "Open…": the window, then the model's file question.
    void openFiles();

protected:
    void fillMenu(QMenuBar* bar) override;
    QWidget* makeWindow() override;
    void showFromMenu() override { openWindow(); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<ToolKit::DefaultsStore> m_settings;
    std::unique_ptr<AppModel> m_model;
    QPointer<MainView> m_view;
    std::unique_ptr<ThumbnailCache> m_thumbnails;
};

} // namespace Leafrin
