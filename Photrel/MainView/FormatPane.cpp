/*
 * Builds the controls for the output format and for file size, and turns each change the user
 * makes into an edit of the settings. build creates only the controls that suit the given settings
 * and connects them to handlers, each of which hands edit a small function that changes one field.
 * sync carries a settings value into whichever of those controls exist, with their signals blocked
 * so that showing a value does not count as a change by the user. shapeOf names the settings on
 * which build branches, so two settings with equal shapes need the same set of controls.
 */
#include "Photrel/MainView/FormatPane.h"

#include "Photrel/Batch/BatchModel.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Layout/FrostFlow.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace Photrel {
namespace {

using namespace ToolKit;

// Shared by the tooltip of the disabled quality block and the hint under the limit. PNG gets a
// text of its own in build, since it has no quality to lower first.
const QString kLimitHelp = QStringLiteral("The best quality that fits is chosen for each picture. If even low quality "
                                          "is too big, the picture is made smaller until it fits.");

// Each option carries the format's raw identifier as its value and the name as its label. The
// value comes back through selectionChanged, where OutputFormats::from turns it into a format
// again, so both sides must use the same identifiers.
QList<FrostOption> formatOptions(const QList<OutputFormat>& formats)
{
    QList<FrostOption> options;
    for (OutputFormat format : formats)
        options.append(FrostOption(OutputFormats::raw(format), OutputFormats::name(format)));
    return options;
}

} // namespace

// refresh has to run here and not in the SettingsPane constructor: while a base is being
// constructed, virtual calls do not reach this class's build, sync and shapeOf, and m_formats,
// which build reads, is not yet set.
FormatPane::FormatPane(BatchModel* model, const QList<OutputFormat>& formats, QWidget* parent)
    : SettingsPane(model, parent), m_formats(formats)
{
    refresh();
}

QString FormatPane::qualityText(const ConvertSettings& settings)
{
    // The limit overrides the stored quality, so a percentage here would name a value that is not
    // used.
    if (settings.limitFileSize)
        return QStringLiteral("Best that fits");
    // Rounding matters because the product can fall just short of a whole number: in double
    // arithmetic 0.29 * 100 is slightly under 29, and cutting off the fraction would show 28%.
    return QString::number(std::lround(settings.quality * 100)) + u'%';
}

// Empty when build chose segments instead of chips, because m_chips is then null.
QList<QWidget*> FormatPane::formatChips() const
{
    QList<QWidget*> chips;
    if (m_chips)
        for (FrostChip* chip : m_chips->findChildren<FrostChip*>())
            chips.append(chip);
    return chips;
}

// The raw format, a slash, and 1 or 0 for the limit. Quality, limit amount and unit are left out
// because sync can update them in place. A new branch in build on some other setting needs that
// setting added here. The format also has to stay because sync does not touch the chips: which
// chip is selected is decided only when build creates them.
QString FormatPane::shapeOf(const ConvertSettings& settings) const
{
    return OutputFormats::raw(settings.format) + u'/' + QString::number(settings.limitFileSize);
}

void FormatPane::build(const ConvertSettings& settings, QVBoxLayout* column)
{
    auto* format = new FrostSection(QStringLiteral("Format"), std::nullopt, 14);
    titled(QStringLiteral("Format"));
    // Up to four formats share one segmented control; from five on they become chips in a flow
    // layout. One build therefore sets either m_chips or m_segments, not both.
    if (m_formats.size() > 4) {
        m_chips = new QWidget;
        auto* flow = new FrostFlow(6, m_chips);
        for (OutputFormat each : m_formats) {
            auto* chip = new FrostChip(OutputFormats::name(each), QString(), each == settings.format);
            // The format is captured by value, since the loop variable is gone by the time a chip
            // is clicked.
            connect(chip, &FrostChip::clicked, this, [this, each] { edit([each](ConvertSettings& s) { s.format = each; }); });
            flow->addWidget(chip);
        }
        format->addRow(m_chips);
    } else {
        m_segments = new FrostSegmented(formatOptions(m_formats), OutputFormats::raw(settings.format), false);
        connect(m_segments, &FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
            // A value that names no known format yields nothing, and the settings stay as they
            // are.
            if (const auto chosen = OutputFormats::from(value.toString()))
                edit([chosen](ConvertSettings& s) { s.format = *chosen; });
        });
        format->addRow(m_segments);
    }
    if (settings.format == OutputFormat::jpeg)
        format->addRow(new FrostHint(QStringLiteral("See-through areas turn white"),
                                     QStringLiteral("JPEG can't be see-through: transparent areas turn white.")));
    else if (settings.format == OutputFormat::png)
        format->addRow(new FrostHint(QStringLiteral("Keeps every pixel, so files are bigger"),
                                     QStringLiteral("PNG keeps every pixel exactly, so it has no quality setting. "
                                                    "Photos come out much smaller as JPEG or HEIC.")));
    column->addWidget(format);

    auto* size = new FrostSection(QStringLiteral("File size"), std::nullopt, 14);
    titled(QStringLiteral("File size"));
    // PNG has no quality setting, so neither the block nor the slider is created for it, and sync
    // skips the slider through its null check.
    if (settings.format != OutputFormat::png) {
        m_qualityBlock = new QWidget;
        auto* block = new QVBoxLayout(m_qualityBlock);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(3);
        m_quality = new FrostSliderRow(QStringLiteral("Quality"), qualityText(settings), settings.quality, 0.1, 1.0,
                                       std::nullopt);
        titled(QStringLiteral("Quality"));
        connect(m_quality->slider(), &FrostSlider::valueChanged, this, [this](double value) {
            // The clamp keeps the stored quality within 0.1 to 1.0 whatever the slider reports;
            // 0.05 would be stored as 0.1.
            edit([value](ConvertSettings& s) { s.quality = std::clamp(value, 0.1, 1.0); });
        });
        block->addWidget(m_quality);
        auto* captions = new QHBoxLayout;
        captions->addWidget(new FrostLabel(QStringLiteral("Smaller file"), FrostText::caption, Frost::Token::tertiary));
        captions->addStretch(1);
        captions->addWidget(new FrostLabel(QStringLiteral("Sharper picture"), FrostText::caption, Frost::Token::tertiary));
        block->addLayout(captions);
        // The slider is disabled, not removed, while the limit is on. Switching the limit changes
        // only limitFileSize, so the chosen quality is kept and applies again once the limit is
        // off. sync does not set this enabled state; it belongs to the shape.
        m_qualityBlock->setEnabled(!settings.limitFileSize);
        m_qualityBlock->setToolTip(settings.limitFileSize
                                       ? kLimitHelp
                                       : QStringLiteral("Lower quality makes smaller files; higher keeps the picture sharper"));
        size->addRow(m_qualityBlock);
        size->addRow(new FrostDivider);
    }
    auto* limit = new FrostToggleRow(QStringLiteral("Keep files under a limit"), std::nullopt, std::nullopt,
                                     settings.limitFileSize);
    titled(QStringLiteral("Keep files under a limit"));
    m_limit = limit->toggle();
    connect(m_limit, &FrostToggle::toggled, this, [this](bool on) { edit([on](ConvertSettings& s) { s.limitFileSize = on; }); });
    size->addRow(limit);
    // Amount and unit exist only while the limit is on, so m_amount and m_unit can be null even
    // when m_limit is not.
    if (settings.limitFileSize) {
        auto* amountRow = new QWidget;
        auto* row = new QHBoxLayout(amountRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_amount = new FrostNumberField(settings.limitAmount, 1, 100000, QString(), 84);
        connect(m_amount, &FrostNumberField::valueChanged, this,
                [this](qint64 value) { edit([value](ConvertSettings& s) { s.limitAmount = value; }); });
        m_unit = new FrostSegmented({FrostOption(QStringLiteral("kb"), QStringLiteral("KB")),
                                     FrostOption(QStringLiteral("mb"), QStringLiteral("MB"))},
                                    settings.limitUnit == SizeUnit::kb ? QStringLiteral("kb") : QStringLiteral("mb"), false);
        m_unit->setFixedWidth(104);
        // Changing the unit leaves the amount alone: 500 KB becomes 500 MB, not 0.5 MB.
        connect(m_unit, &FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
            const SizeUnit unit = value.toString() == u"mb" ? SizeUnit::mb : SizeUnit::kb;
            edit([unit](ConvertSettings& s) { s.limitUnit = unit; });
        });
        row->addWidget(m_amount);
        row->addWidget(m_unit);
        row->addStretch(1);
        size->addRow(amountRow);
        if (settings.format == OutputFormat::png)
            size->addRow(new FrostHint(QStringLiteral("PNG can only get lighter by getting smaller"),
                                       QStringLiteral("PNG keeps every pixel exactly, so the only way to a smaller file is "
                                                      "fewer pixels: pictures are scaled down until they fit. JPEG or "
                                                      "HEIC will keep far more of the picture.")));
        else
            size->addRow(new FrostHint(QStringLiteral("Pictures shrink if quality alone can't do it"), kLimitHelp));
    }
    column->addWidget(size);
}

// The members are QPointers, which turn null when their widget is deleted, so each check skips a
// control that was not built or is already gone. Without the blockers, the setters could fire the
// handlers connected in build and send the shown value back through edit.
void FormatPane::sync(const ConvertSettings& settings)
{
    if (m_segments) {
        const QSignalBlocker blocker(m_segments);
        m_segments->setSelection(OutputFormats::raw(settings.format));
    }
    if (m_quality) {
        // The blocker sits on the inner slider because that is the object whose valueChanged is
        // connected; blocking the row around it would not stop the signal. The percentage is a
        // separate text and has to be set as well.
        const QSignalBlocker blocker(m_quality->slider());
        m_quality->slider()->setValue(settings.quality);
        m_quality->setValueText(qualityText(settings));
    }
    if (m_amount) {
        const QSignalBlocker blocker(m_amount);
        m_amount->setValue(settings.limitAmount);
    }
    if (m_unit) {
        const QSignalBlocker blocker(m_unit);
        m_unit->setSelection(settings.limitUnit == SizeUnit::kb ? QStringLiteral("kb") : QStringLiteral("mb"));
    }
    if (m_limit) {
        const QSignalBlocker blocker(m_limit);
        m_limit->setOn(settings.limitFileSize);
    }
}

} // namespace Photrel
