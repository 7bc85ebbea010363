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
// its length, and the crop shape. Where the row is too narrow for all of
// it, the crop shape goes to a line of its own below, at the trailing edge,
// and a hint still too long for its room goes on to a second line.
class TransportBar : public QWidget {
    Q_OBJECT
public:
    explicit TransportBar(ClipModel* model, QWidget* parent = nullptr);

    QString rangeShown() const;
    QString selectedShown() const;
    QString loopHelp() const;
    ToolKit::FrostSegmented* cropPicker() const { return m_crop; }
    ToolKit::FrostIconToggle* loopToggle() const { return m_loop; }
    // Whether the crop shape stands on a line of its own at this width.
    bool cropBelowAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        QRect play, loop, range, selected, symbol, crop;
        int height = 0;
    };
    Placement place(int width) const;
    int leadingWidth() const;
    int cropGroupWidth() const;
    void refresh();

    QPointer<ClipModel> m_model;
    ToolKit::FrostIconButton* m_play;
    ToolKit::FrostIconButton* m_pause;
    ToolKit::FrostIconToggle* m_loop;
    ToolKit::FrostLabel* m_range;
    ToolKit::FrostLabel* m_selected;
    ToolKit::FrostSegmented* m_crop;
    QWidget* m_cropSymbol;
};

} // namespace Loopra
