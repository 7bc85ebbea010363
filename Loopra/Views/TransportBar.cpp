#include "Loopra/Views/TransportBar.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/EditorTexts.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"

#include <QFontMetricsF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace Loopra {

namespace {

QList<ToolKit::FrostOption> cropOptions()
{
    const QStringList words{QStringLiteral("Original"), QStringLiteral("Free"), QStringLiteral("16:9"),
                            QStringLiteral("4:3"), QStringLiteral("1:1")};
    QList<ToolKit::FrostOption> options;
    for (int i = 0; i < CropPresets::all().size(); ++i)
        options.append(ToolKit::FrostOption(CropPresets::raw(CropPresets::all()[i]), words[i]));
    return options;
}

} // namespace

TransportBar::TransportBar(ClipModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    using namespace ToolKit;
    m_play = new FrostIconButton(QStringLiteral("play.fill"), QStringLiteral("Play the selection (Space)"), std::nullopt, this);
    m_play->setAccessibleName(QStringLiteral("Play the selection"));
    m_pause = new FrostIconButton(QStringLiteral("pause.fill"), QStringLiteral("Pause (Space)"), std::nullopt, this);
    m_pause->setAccessibleName(QStringLiteral("Pause"));
    m_loop = new FrostIconToggle(QStringLiteral("repeat"), QString(), model->loops(), this);
    m_loop->setAccessibleName(QStringLiteral("Loop the selection"));
    m_range = new FrostLabel(QString(), FrostText::label, Frost::Token::text, this);
    m_range->setStyle(FrostText::label, QFont::DemiBold);
    m_range->setMonospacedDigits(true);
    m_range->setMaximumLines(1);
    m_selected = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, this);
    // One line where there is room; where there is not, the rest goes on to a second.
    m_selected->setMaximumLines(0);
    m_selected->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_cropSymbol = new FrostSymbol(QStringLiteral("crop"), 12, Frost::Token::secondary, this);
    // Each shape at its own width: the picker never stretches or shrinks.
    m_crop = new FrostSegmented(cropOptions(), CropPresets::raw(model->cropPreset()), true, this);
    m_crop->setAccessibleName(QStringLiteral("Crop shape"));
    m_crop->setToolTip(QStringLiteral("Crop shape. Drag on the video to draw the crop."));
    m_crop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    connect(m_play, &FrostIconButton::clicked, model, &ClipModel::togglePlay);
    connect(m_pause, &FrostIconButton::clicked, model, &ClipModel::togglePlay);
    connect(m_loop, &FrostIconToggle::toggled, model, [model](bool on) { model->setLoops(on); });
    connect(m_crop, &FrostSegmented::selectionChanged, model, [this, model](const QVariant& value) {
        if (const auto preset = CropPresets::fromRaw(value.toString()))
            model->setCropPreset(*preset);
        // Refused without a clip or during an export: the picker shows what holds.
        refresh();
    });
    connect(model, &ClipModel::changed, this, &TransportBar::refresh);
    refresh();
}

namespace {

constexpr int kSpacing = 10;       // between the items of a line, and between the lines
constexpr int kReadoutInset = 2;   // before the readout
constexpr int kBeforeCrop = 18;    // at least, between the readout and the crop symbol

// The width of a label's words on one line.
int oneLine(const ToolKit::FrostLabel& label)
{
    return int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.text()))) + 1;
}

QRect centred(int x, int top, int height, const QSize& size)
{
    return QRect(x, top + (height - size.height()) / 2, size.width(), size.height());
}

} // namespace

int TransportBar::leadingWidth() const
{
    return m_play->sizeHint().width() + kSpacing + m_loop->sizeHint().width() + kSpacing + kReadoutInset;
}

int TransportBar::cropGroupWidth() const
{
    return m_cropSymbol->sizeHint().width() + kSpacing + m_crop->sizeHint().width();
}

bool TransportBar::cropBelowAt(int width) const
{
    const int readout = std::max(oneLine(*m_range), oneLine(*m_selected));
    return width < leadingWidth() + readout + kBeforeCrop + cropGroupWidth();
}

TransportBar::Placement TransportBar::place(int width) const
{
    Placement p;
    const bool below = cropBelowAt(width);
    const QSize play = m_play->sizeHint();
    const QSize loop = m_loop->sizeHint();
    const QSize symbol = m_cropSymbol->sizeHint();
    const QSize crop = m_crop->sizeHint();
    const int readoutLeft = leadingWidth();
    const int readoutRight = below ? width : width - kBeforeCrop - cropGroupWidth();
    const int readout = std::max(1, readoutRight - readoutLeft);
    const int rangeHeight = m_range->heightForWidth(readout);
    const int hintHeight = m_selected->heightForWidth(readout);
    const int readoutHeight = rangeHeight + 1 + hintHeight;
    int line = std::max({play.height(), loop.height(), readoutHeight});
    if (!below)
        line = std::max({line, symbol.height(), crop.height()});
    p.play = centred(0, 0, line, play);
    p.loop = centred(play.width() + kSpacing, 0, line, loop);
    const int readoutTop = (line - readoutHeight) / 2;
    p.range = QRect(readoutLeft, readoutTop, readout, rangeHeight);
    p.selected = QRect(readoutLeft, readoutTop + rangeHeight + 1, readout, hintHeight);
    const int cropTop = below ? line + kSpacing : 0;
    const int cropLine = below ? std::max(symbol.height(), crop.height()) : line;
    p.crop = centred(width - crop.width(), cropTop, cropLine, crop);
    p.symbol = centred(p.crop.left() - kSpacing - symbol.width(), cropTop, cropLine, symbol);
    p.height = below ? cropTop + cropLine : line;
    return p;
}

QSize TransportBar::sizeHint() const
{
    const int readout = std::max(oneLine(*m_range), oneLine(*m_selected));
    const int width = leadingWidth() + readout + kBeforeCrop + cropGroupWidth();
    return QSize(width, heightForWidth(width));
}

QSize TransportBar::minimumSizeHint() const
{
    // The range whole on its line, or the crop shape whole on its own; as
    // low as the bar gets (with room, on one line): its height at a width
    // follows from heightForWidth.
    const int width = std::max(leadingWidth() + oneLine(*m_range), cropGroupWidth());
    return QSize(width, heightForWidth(sizeHint().width()));
}

int TransportBar::heightForWidth(int width) const { return place(width).height; }

void TransportBar::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    const Placement p = place(width());
    m_play->setGeometry(p.play);
    m_pause->setGeometry(p.play);
    m_loop->setGeometry(p.loop);
    m_range->setGeometry(p.range);
    m_selected->setGeometry(p.selected);
    m_cropSymbol->setGeometry(p.symbol);
    m_crop->setGeometry(p.crop);
}

QString TransportBar::rangeShown() const { return m_range->text(); }
QString TransportBar::selectedShown() const { return m_selected->text(); }
QString TransportBar::loopHelp() const { return m_loop->toolTip(); }

void TransportBar::refresh()
{
    if (!m_model)
        return;
    m_play->setVisible(!m_model->isPlaying());
    m_pause->setVisible(m_model->isPlaying());
    m_loop->setOn(m_model->loops());
    m_loop->setToolTip(m_model->loops() ? QStringLiteral("Looping the selection. Click to play it once.")
                                        : QStringLiteral("Playing once. Click to loop the selection."));
    m_range->setText(EditorTexts::rangeText(m_model->selection()));
    m_selected->setText(EditorTexts::selectedText(m_model->selection(), m_model->activeHandle()));
    m_crop->setSelection(CropPresets::raw(m_model->cropPreset()));
    // New words may need another height, or the crop shape on its own line.
    updateGeometry();
    resizeEvent(nullptr);
}

} // namespace Loopra
