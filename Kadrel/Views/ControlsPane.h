/*
 * Declares a column that keeps no settings of its own: the model holds them, and the private pair
 * change() and sync() carries edits out and state back in. The accessors hand out the live child
 * widgets, so a caller that alters one acts on the running interface. The widget pointers start
 * null and are filled in while the constructor runs, which ends with the first sync().
 */
#pragma once

#include "Kadrel/Settings/FrameSettings.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace ToolKit {
class EmbeddableHeader;
class FrostButton;
class FrostIconButton;
class FrostMenu;
class FrostRow;
class FrostSegmented;
class FrostSliderLine;
class FrostToggleRow;
}

namespace Kadrel {

class AppModel;
class Swatch;

// The right-hand column: a header with the reset button, the "Background"
// and "Screenshot" sections, and the "Copy" and "Save…" buttons. Every
// control edits one field of the model's settings.
class ControlsPane : public QWidget {
    Q_OBJECT
public:
    // ContentView's least sizes have to leave room for this width.
    static constexpr int paneWidth = 300;
    // The order matters: each position matches the same position in solidSwatches().
    static const QStringList& solidColours();

    ControlsPane(AppModel* model, bool embedded, QWidget* parent = nullptr);

    ToolKit::EmbeddableHeader* header() const { return m_header; }
    ToolKit::FrostIconButton* resetButton() const { return m_reset; }
    ToolKit::FrostSegmented* kinds() const { return m_kinds; }
    QStackedWidget* kindPages() const { return m_pages; }
    const QList<Swatch*>& gradientSwatches() const { return m_gradients; }
    const QList<Swatch*>& solidSwatches() const { return m_solids; }
    Swatch* anyColour() const { return m_anyColour; }
    ToolKit::FrostMenu* shapeMenu() const { return m_shape; }
    const QList<ToolKit::FrostSliderLine*>& sliders() const { return m_sliders; }
    ToolKit::FrostRow* borderColourRow() const { return m_borderRow; }
    ToolKit::FrostSegmented* borderColours() const { return m_borderColours; }
    ToolKit::FrostToggleRow* titleBarRow() const { return m_titleBar; }
    ToolKit::FrostButton* copyButton() const { return m_copy; }
    ToolKit::FrostButton* saveButton() const { return m_save; }
    QWidget* buttons() const { return m_buttons; }

private:
    QWidget* makeBackground();
    QWidget* makeScreenshot();
    // Runs the edit on a copy of the settings before handing it to the model, so the callback
    // needs to touch only its own field.
    void change(const std::function<void(FrameSettings&)>& edit);
    void sync();

    // Turns null when the model is destroyed, which the callbacks check before use.
    QPointer<AppModel> m_model;
    // True only while sync() writes to the controls; change() ignores edits in that time.
    bool m_syncing = false;
    ToolKit::EmbeddableHeader* m_header = nullptr;
    ToolKit::FrostIconButton* m_reset = nullptr;
    ToolKit::FrostSegmented* m_kinds = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<Swatch*> m_gradients;
    QList<Swatch*> m_solids;
    Swatch* m_anyColour = nullptr;
    ToolKit::FrostMenu* m_shape = nullptr;
    QList<ToolKit::FrostSliderLine*> m_sliders;
    ToolKit::FrostRow* m_borderRow = nullptr;
    ToolKit::FrostSegmented* m_borderColours = nullptr;
    ToolKit::FrostToggleRow* m_titleBar = nullptr;
    ToolKit::FrostButton* m_copy = nullptr;
    ToolKit::FrostButton* m_save = nullptr;
    QWidget* m_buttons = nullptr;
};

} // namespace Kadrel
