#pragma once

#include "Loopra/Views/WindowActions.h"

#include <QPointer>
#include <QWidget>

namespace Platform {
class Clipboard;
}
namespace ToolKit {
class FrostButton;
class FrostCallout;
class FrostCard;
class FrostLabel;
class FrostMenu;
class FrostProgress;
class FrostRow;
class FrostSection;
class FrostSegmented;
class FrostSlider;
class FrostSliderRow;
class FrostSpinner;
class FrostToggle;
class FrostToggleRow;
struct FrostOption;
}

class QScrollArea;
class QVBoxLayout;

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
    static constexpr int segmentedWidth = 176;

    ExportPanel(ClipModel* model, WindowActions actions, EditorContext context, QWidget* parent = nullptr);

    // The speed menu's and the size-limit menu's choices, in the order shown.
    static QList<ToolKit::FrostOption> speedOptions();
    static QList<ToolKit::FrostOption> limitOptions();
    // The line under the estimate: an MP4 that cannot fit, or a GIF over
    // GitHub's limit; empty when there is nothing to warn about.
    static QString sizeWarning(const ClipModel& model);

    // What the panel shows now, for tests and pictures.
    QString estimateTitle() const;
    QString estimateText() const;
    double estimateOpacity() const;
    bool showsSpinner() const;
    QString warningText() const;
    // The warning's line: the triangle, then the words.
    QWidget* warningLine() const { return m_warningLine; }
    QWidget* estimateCard() const { return m_estimateCard; }
    // The card of the chosen format's options.
    QWidget* optionsCard() const;
    QScrollArea* settingsScroll() const { return m_scroll; }
    QString progressText() const;
    QString audioHelp() const;
    bool audioSwitchEnabled() const;
    QString failureShown() const;
    QString exportTitle() const;
    // "Quality" or "Fit under", by the MP4's aim.
    QString thirdRowTitle() const;
    ResultCard* resultCard() const { return m_result; }

    // The option controls write through these.
    void pickFps(double sliderValue);
    void pickSpeed(double speed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitSettings();

    QPointer<ClipModel> m_model;
    WindowActions m_actions;
    bool m_staticMode;
    QScrollArea* m_scroll;
    ToolKit::FrostSection* m_options;
    QWidget* m_gifOptions;
    QWidget* m_mp4Options;
    ToolKit::FrostSegmented* m_format;
    ToolKit::FrostSliderRow* m_fpsRow;
    ToolKit::FrostSlider* m_fps;
    ToolKit::FrostMenu* m_width;
    ToolKit::FrostSegmented* m_gifQuality;
    ToolKit::FrostMenu* m_gifSpeed;
    ToolKit::FrostMenu* m_plays;
    ToolKit::FrostToggle* m_dither;
    ToolKit::FrostSegmented* m_codec;
    ToolKit::FrostSegmented* m_mode;
    ToolKit::FrostMenu* m_mp4Quality;
    ToolKit::FrostRow* m_qualityRow;
    ToolKit::FrostMenu* m_limit;
    ToolKit::FrostRow* m_limitRow;
    ToolKit::FrostMenu* m_resolution;
    ToolKit::FrostMenu* m_mp4Speed;
    ToolKit::FrostToggleRow* m_audioRow;
    ToolKit::FrostToggle* m_removeAudio;
    ToolKit::FrostLabel* m_estimateTitle;
    ToolKit::FrostLabel* m_estimate;
    ToolKit::FrostSpinner* m_spinner = nullptr;
    ToolKit::FrostLabel* m_summary;
    ToolKit::FrostLabel* m_warning;
    QWidget* m_warningLine;
    QWidget* m_estimateCard;
    ToolKit::FrostButton* m_export;
    ToolKit::FrostCard* m_running;
    ToolKit::FrostProgress* m_progress;
    ToolKit::FrostLabel* m_percent;
    QVBoxLayout* m_failureSlot;
    ToolKit::FrostCallout* m_failure = nullptr;
    QString m_failureText;
    ResultCard* m_result;
};

} // namespace Loopra
