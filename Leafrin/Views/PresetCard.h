#pragma once

#include "Leafrin/Compress/CompressPreset.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

namespace Leafrin {

// One way to compress, as a card to click: its name, what it is good for and
// what it does to the pictures.
class PresetCard : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    PresetCard(CompressPreset preset, bool selected, QWidget* parent = nullptr);

    static QString title(CompressPreset preset);
    static QString description(CompressPreset preset);

    CompressPreset preset() const { return m_preset; }
    bool selected() const { return m_selected; }

protected:
    void paint(QPainter& painter) override;

private:
    CompressPreset m_preset;
    bool m_selected;
};

} // namespace Leafrin
