#pragma once

#include <QWidget>

namespace ToolKit {
class DefaultsStore;
}

namespace Lexmond {

// The grabber's own window: its panel and nothing else, at the panel's one
// size. It comes back where the user left it, centred the first time, and
// keeps its place in the grabber's settings whenever it closes or hides.
// Closing only hides it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Where the window's place is kept in the grabber's settings suite.
    static QString placeKey() { return QStringLiteral("Lexmond.MenuWindow"); }

    MainWindow(QWidget* panel, ToolKit::DefaultsStore& store);

    // Closes it for good, as the grabber stops: its place is kept if it
    // shows, and not again as it closes.
    void retire();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void keepPlace();

    ToolKit::DefaultsStore& m_store;
    bool m_keepsPlace = true;
};

} // namespace Lexmond
