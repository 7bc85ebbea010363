#pragma once

#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchModel.h"

#include <QWidget>

// A stand-in for the island's views in the catcher's tests: it draws nothing
// but lays the tiles out as the real stage does (rows of four tiles 140 x 128
// with gaps of 10 and a side margin of 24 inside the open island, way chips
// along each tile's foot) and reports their frames to the model whenever the
// tiles change.
class PlaceholderStage : public QWidget {
public:
    static constexpr qreal top = 84;

    PlaceholderStage(Catch::NotchModel& model, QWidget* parent = nullptr) : QWidget(parent), m_model(model)
    {
        connect(&model, &Catch::NotchModel::choicesChanged, this, [this] { report(); });
        report();
    }

    static QRectF tileFrame(int index)
    {
        using Catch::NotchLayout;
        const qreal left = NotchLayout::center - NotchLayout::open.width() / 2 + NotchLayout::side;
        return {left + (index % 4) * (NotchLayout::tile.width() + NotchLayout::gap),
                top + (index / 4) * (NotchLayout::tile.height() + NotchLayout::gap), NotchLayout::tile.width(),
                NotchLayout::tile.height()};
    }
    static QRectF wayFrame(int tile, int way)
    {
        const QRectF frame = tileFrame(tile);
        return {frame.left() + 6 + way * 44, frame.top() + 100, 40, 20};
    }

private:
    void report()
    {
        QHash<Catch::NotchTarget, QRectF> frames;
        const auto& choices = m_model.choices();
        for (int tile = 0; tile < choices.size(); ++tile) {
            frames.insert(Catch::NotchTarget::tileAt(tile), tileFrame(tile));
            for (int way = 0; way < choices[tile].ways.size(); ++way)
                frames.insert(Catch::NotchTarget::wayAt(tile, way), wayFrame(tile, way));
        }
        m_model.setFrames(frames);
    }

    Catch::NotchModel& m_model;
};
