#pragma once

#include "Loopra/Views/WindowActions.h"

#include <QPointer>
#include <QWidget>

namespace Platform {
class Clipboard;
}
namespace ToolKit {
class FrostButton;
class FrostLabel;
class FrostMenu;
class FrostProgress;
class FrostSegmented;
class FrostSlider;
class FrostToggle;
}

namespace Loopra {

class ClipModel;
class ResultCard;

// The column on the right: GIF or MP4 and their options, the live size
// estimate with its warnings, the export button, progress with Cancel, and
// the finished file.
class ExportPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 300;

    ExportPanel(ClipModel* model, WindowActions actions, EditorContext context, QWidget* parent = nullptr);

    // What the panel shows now, for tests and pictures.
    QString estimateTitle() const;
    QString estimateText() const;
    QString warningText() const;
    QString progressText() const;
    QString audioNote() const;
    bool audioSwitchEnabled() const;
    ResultCard* resultCard() const { return m_result; }

    // The option controls write through these.
    void pickFps(double sliderValue);
    void pickSpeed(double speed);

private:
    void refresh();

    QPointer<ClipModel> m_model;
    WindowActions m_actions;
    QWidget* m_gifOptions;
    QWidget* m_mp4Options;
    ToolKit::FrostSegmented* m_format;
    ToolKit::FrostSlider* m_fps;
    ToolKit::FrostLabel* m_fpsValue;
    ToolKit::FrostMenu* m_width;
    ToolKit::FrostSegmented* m_gifQuality;
    ToolKit::FrostMenu* m_plays;
    ToolKit::FrostToggle* m_dither;
    ToolKit::FrostSegmented* m_mode;
    ToolKit::FrostSegmented* m_mp4Quality;
    ToolKit::FrostMenu* m_limit;
    ToolKit::FrostMenu* m_resolution;
    ToolKit::FrostSegmented* m_codec;
    ToolKit::FrostToggle* m_removeAudio;
    ToolKit::FrostLabel* m_audioNote;
    ToolKit::FrostMenu* m_speed;
    ToolKit::FrostLabel* m_estimateTitle;
    ToolKit::FrostLabel* m_estimate;
    ToolKit::FrostLabel* m_summary;
    ToolKit::FrostLabel* m_warning;
    ToolKit::FrostButton* m_export;
    QWidget* m_running;
    ToolKit::FrostProgress* m_progress;
    ToolKit::FrostLabel* m_percent;
    ToolKit::FrostLabel* m_failure;
    ResultCard* m_result;
};

} // namespace Loopra
