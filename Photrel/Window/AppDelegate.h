#pragma once

#include "Photrel/Embedding/EmbeddedViews.h"
#include "Photrel/MainView/WindowActions.h"
#include "Photrel/Window/MainWindow.h"
#include "ToolKit/Window/WindowShell.h"

#include <functional>
#include <memory>

class QWidget;

namespace Photrel {

class BatchModel;
class Prompts;

// The converter's window controller, one per started tool: its one main
// window (made on first show, kept while closed), its menu bar, the panels
// that add images and choose the output folder, the questions before
// originals are replaced or the program quits mid-batch, and the status line.
class AppDelegate : public ToolKit::WindowShell {
    Q_OBJECT
public:
    AppDelegate(BatchModel* model, std::shared_ptr<Prompts> prompts, QObject* parent = nullptr);
    ~AppDelegate() override;

    BatchModel* model() const { return m_model; }
    Prompts& prompts() const { return *m_prompts; }
    QWidget* window() const { return shellWindow(); }
    MainWindow* mainWindow() const { return static_cast<MainWindow*>(shellWindow()); }
    bool windowWasClosed() const { return m_windowWasClosed; }
    EmbeddedViews& embedded() { return m_embedded; }

    // Tells the host whenever the progress changes.
    void watchProgress();

    void showMainWindow();
    QString statusLine() const;
    // True without asking while no batch runs; otherwise the question's answer
    // for the images of the batch not yet finished.
    bool shouldQuit(const std::function<bool(qint64 notYetConverted)>& ask) const;
    bool confirmQuit(qint64 notYetConverted);
    // Stops the batch, waits (bounded) for the pictures being written and
    // closes the window for good.
    void tearDown();

    // The menu commands.
    void addImages();
    void convert();
    void reveal();
    void clearList();
    // Enables the menu's items from the model and the window.
    void validate();

    void chooseImages(QWidget* presenting);
    void chooseOutputFolder(QWidget* presenting);
    void startConversion(QWidget* presenting);
    void emptyList();

    // A new pane of the main view for a host; its panels attach to the host's window.
    QWidget* makeEmbedded();

    // The message of the replace warning for a number of pending pictures.
    static QString replaceMessage(qint64 pending);
    static QString replaceInformative();

protected:
    void fillMenu(QMenuBar* bar) override;
    QWidget* makeWindow() override;
    void showFromMenu() override { showMainWindow(); }

private:
    WindowActions actionsFor(std::function<QWidget*()> presenting);

    BatchModel* m_model;
    std::shared_ptr<Prompts> m_prompts;
    bool m_windowWasClosed = false;
    QMetaObject::Connection m_progress;
    EmbeddedViews m_embedded;
};

} // namespace Photrel
