#pragma once

#include "Photrel/MainView/SettingsPane.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

#include <QPointer>

namespace Photrel {

// The Size tab: how every picture is cropped and resized. Only the controls
// the current choices use are shown; hidden values stay stored.
class SizePane : public SettingsPane {
    Q_OBJECT
public:
    explicit SizePane(BatchModel* model, QWidget* parent = nullptr);

    static QString shapeTitle(CropShape shape);
    static QString anchorTitle(CropAnchor anchor);
    static QString resizeTitle(ResizeMode mode);
    static QString fitTitle(ExactFit fit);
    // The slider's value as stored: whole, 1 to 100.
    static qint64 percentOf(double sliderValue);

    ToolKit::FrostNumberField* field(const QString& name) const;
    ToolKit::FrostSliderRow* percentRow() const { return m_percent; }

protected:
    QString shapeOf(const ConvertSettings& settings) const override;
    void build(const ConvertSettings& settings, QVBoxLayout* column) override;
    void sync(const ConvertSettings& settings) override;

private:
    ToolKit::FrostNumberField* number(const QString& name, qint64 value, qint64 upper, const QString& unit, int width,
                                      qint64 ConvertSettings::*field);

    QPointer<ToolKit::FrostMenu> m_shape;
    QPointer<ToolKit::FrostMenu> m_anchor;
    QPointer<ToolKit::FrostMenu> m_resize;
    QPointer<ToolKit::FrostToggle> m_turn;
    QPointer<ToolKit::FrostSegmented> m_fit;
    QPointer<ToolKit::FrostSliderRow> m_percent;
    QList<QPointer<ToolKit::FrostNumberField>> m_fields;
};

} // namespace Photrel
