#pragma once

#include "Photrel/MainView/SettingsPane.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

#include <QPointer>

namespace Photrel {

// The Format tab: the output format, the quality of lossy formats and an
// optional limit on each new file's size.
class FormatPane : public SettingsPane {
    Q_OBJECT
public:
    FormatPane(BatchModel* model, const QList<OutputFormat>& formats, QWidget* parent = nullptr);

    // "80%", or "Best that fits" while the size limit chooses the quality.
    static QString qualityText(const ConvertSettings& settings);

    // The controls shown now (none when hidden).
    QList<QWidget*> formatChips() const;
    ToolKit::FrostSegmented* formatSegments() const { return m_segments; }
    ToolKit::FrostSliderRow* qualityRow() const { return m_quality; }
    QWidget* qualityBlock() const { return m_qualityBlock; }
    ToolKit::FrostToggle* limitToggle() const { return m_limit; }
    ToolKit::FrostNumberField* amountField() const { return m_amount; }

protected:
    QString shapeOf(const ConvertSettings& settings) const override;
    void build(const ConvertSettings& settings, QVBoxLayout* column) override;
    void sync(const ConvertSettings& settings) override;

private:
    QList<OutputFormat> m_formats;
    QPointer<QWidget> m_chips;
    QPointer<ToolKit::FrostSegmented> m_segments;
    QPointer<QWidget> m_qualityBlock;
    QPointer<ToolKit::FrostSliderRow> m_quality;
    QPointer<ToolKit::FrostToggle> m_limit;
    QPointer<ToolKit::FrostNumberField> m_amount;
    QPointer<ToolKit::FrostSegmented> m_unit;
};

} // namespace Photrel
