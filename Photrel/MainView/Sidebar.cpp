/*
 * Stacks the header, the tab switch, a scroll area with the chosen pane and the run panel in a
 * column of fixed width. Only the chosen tab's pane exists: setTab discards the old one and makes
 * the next from the model, so a pane must hold nothing that has to survive a switch. The pane and
 * the run panel follow the model by themselves. refresh here sees only to the header's summary and
 * to whether the pane can be used.
 */
#include "Photrel/MainView/Sidebar.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FormatPane.h"
#include "Photrel/MainView/RunPanel.h"
#include "Photrel/MainView/SavePane.h"
#include "Photrel/MainView/SizePane.h"
#include "Photrel/PhotrelTool.h"
#include "Platform/Files/ByteCount.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace Photrel {
namespace {

// Empty text means no crop, and summary then leaves the part out. Only the custom shape reads the
// two numbers: 4 and 5 give "4:5".
QString cropText(const ConvertSettings& s)
{
    switch (s.crop) {
    case CropShape::none: return {};
    case CropShape::square: return QStringLiteral("1:1");
    case CropShape::fourThree: return QStringLiteral("4:3");
    case CropShape::threeTwo: return QStringLiteral("3:2");
    case CropShape::sixteenNine: return QStringLiteral("16:9");
    case CropShape::custom: return QString::number(s.cropWidth) + u':' + QString::number(s.cropHeight);
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new shape has no case.
    return {};
}

// Like cropText, gives empty text when there is nothing to say. A percent of 50 gives "50% size",
// and a longest side of 2000 gives "max 2000 px".
QString resizeText(const ConvertSettings& s)
{
    switch (s.resizeMode) {
    case ResizeMode::none: return {};
    case ResizeMode::width: return QString::number(s.resizePixels) + QStringLiteral(" px wide");
    case ResizeMode::height: return QString::number(s.resizePixels) + QStringLiteral(" px tall");
    case ResizeMode::longest: return QStringLiteral("max ") + QString::number(s.resizePixels) + QStringLiteral(" px");
    case ResizeMode::percent: return QString::number(s.resizePercent) + QStringLiteral("% size");
    case ResizeMode::exact:
        return QString::number(s.exactWidth) + QStringLiteral(" \u00D7 ") + QString::number(s.exactHeight);
    }
    return {};
}

} // namespace

Sidebar::Sidebar(BatchModel* model, WindowActions actions, const QList<OutputFormat>& formats, bool embedded,
                 SettingsTab tab, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_formats(formats), m_tab(tab)
{
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(ToolKit::Frost::gap()));

    const ToolKit::ToolInfo info = PhotrelTool::info();
    m_header = new ToolKit::EmbeddableHeader(embedded, info.symbol, info.name, summary(model->settings()), nullptr, this);
    m_header->setToolTip(QStringLiteral("What the settings on all three tabs add up to"));
    column->addWidget(m_header);

    QList<ToolKit::FrostOption> options;
    // The raw word is the option's value, so the handler below gets it back and looks the tab up;
    // a word that matches no tab is ignored.
    for (SettingsTab each : SettingsTabs::all())
        options.append(ToolKit::FrostOption(SettingsTabs::raw(each), SettingsTabs::title(each), SettingsTabs::symbol(each)));
    m_tabs = new ToolKit::FrostSegmented(options, SettingsTabs::raw(tab), false, this);
    connect(m_tabs, &ToolKit::FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
        if (const auto chosen = SettingsTabs::from(value.toString()))
            setTab(*chosen);
    });
    column->addWidget(m_tabs);

    m_scroll = new QScrollArea(this);
    ToolKit::FrostScrollBar::install(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // Passes the member, since the parameter was already moved from in the initializer list.
    m_run = new RunPanel(model, m_actions, this);
    column->addWidget(m_run);

    // m_tab already equals tab, but m_pane is still null, so setTab doesn't return early and makes
    // the first pane. It uses the switch and the scroll area, so both must exist by now.
    setTab(tab);
    connect(model, &BatchModel::changed, this, &Sidebar::refresh);
    refresh();
}

QString Sidebar::summary(const ConvertSettings& s)
{
    QStringList parts;
    const QString name = OutputFormats::name(s.format);
    // A limit counts only when it is switched on and limitBytes gives a value; it then takes the
    // place of the quality, for PNG too. Without one, PNG shows its name alone and other formats
    // add the quality, 0.8 as "80%".
    if (const auto limit = s.limitBytes(); s.limitFileSize && limit)
        parts.append(name + QStringLiteral(" under ") + Platform::ByteCount::format(*limit));
    else if (s.format == OutputFormat::png)
        parts.append(name);
    else
        parts.append(name + u' ' + QString::number(std::lround(s.quality * 100)) + u'%');
    if (const QString crop = cropText(s); !crop.isEmpty())
        parts.append(crop);
    if (const QString resize = resizeText(s); !resize.isEmpty())
        parts.append(resize);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QWidget* Sidebar::paneArea() const { return m_scroll->widget(); }

void Sidebar::setTab(SettingsTab tab)
{
    if (m_pane && tab == m_tab)
        return;
    m_tab = tab;
    {
        // The tab may have been set by code and not by a click; blocking keeps the switch from
        // reporting this back and calling setTab again.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setSelection(SettingsTabs::raw(tab));
    }
    // One pane at a time; the old one may be sending the click that got here.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto* area = new QWidget;
    area->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(area);
    stack->setContentsMargins(0, 2, 0, 12);
    stack->setSpacing(int(ToolKit::Frost::gap()));
    switch (tab) {
    case SettingsTab::format: m_pane = new FormatPane(m_model, m_formats, area); break;
    case SettingsTab::size: m_pane = new SizePane(m_model, area); break;
    case SettingsTab::save: m_pane = new SavePane(m_model, m_actions.chooseFolder, area); break;
    }
    stack->addWidget(m_pane);
    // Takes up the spare height, so a short pane stays at the top.
    stack->addStretch(1);
    // Tabs can be switched during a run, and refresh won't come until the model's next change, so
    // a new area needs the right state at once.
    area->setEnabled(!m_model->isRunning());
    m_scroll->setWidget(area);
    // QScrollArea::setWidget turns background filling on for its widget, so it has to be turned
    // off again afterwards.
    area->setAutoFillBackground(false);
}

void Sidebar::refresh()
{
    m_header->setSubtitle(summary(m_model->settings()));
    // No setting changes during a run; the tabs and the run panel still work.
    if (QWidget* area = m_scroll->widget())
        area->setEnabled(!m_model->isRunning());
}

} // namespace Photrel
