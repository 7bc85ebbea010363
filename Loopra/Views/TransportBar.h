#pragma once

#include <QPointer>
#include <QWidget>

namespace ToolKit {
class FrostIconButton;
class FrostIconToggle;
class FrostLabel;
class FrostSegmented;
}

namespace Loopra {

class ClipModel;

// The row above the trim bar: play or pause, loop, the selected range and
// its length, and the crop shape.
class TransportBar : public QWidget {
    Q_OBJECT
public:
    explicit TransportBar(ClipModel* model, QWidget* parent = nullptr);

    QString rangeShown() const;
    QString selectedShown() const;
    QString loopHelp() const;
    ToolKit::FrostSegmented* cropPicker() const { return m_crop; }
    ToolKit::FrostIconToggle* loopToggle() const { return m_loop; }

private:
    void refresh();

    QPointer<ClipModel> m_model;
    ToolKit::FrostIconButton* m_play;
    ToolKit::FrostIconButton* m_pause;
    ToolKit::FrostIconToggle* m_loop;
    ToolKit::FrostLabel* m_range;
    ToolKit::FrostLabel* m_selected;
    ToolKit::FrostSegmented* m_crop;
};

} // namespace Loopra
