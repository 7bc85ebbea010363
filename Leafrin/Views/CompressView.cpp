/*
 * Draws the compress pane from the model: each change of compression state, preset or file empties
 * the column and builds it again. From top to bottom it holds the file chip, the preset cards, a
 * card or callout picked by the state's kind, and the action bar. Clicks change only the model,
 * and the model's signals bring the next rebuild, so no widget here is updated in place. With no
 * file open the column stays empty.
 */
#include "Leafrin/Views/CompressView.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PaneParts.h"
#include "Leafrin/Views/PresetCard.h"
#include "Leafrin/Views/SavingBadge.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSpinner.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "Leafrin/Views/WholeLines.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;
using ToolKit::FrostTone;

namespace Leafrin {

namespace {

// A callout whose message keeps all its lines at the pane's width.
ToolKit::FrostCallout* wholeCallout(const QString& symbol, const QString& title, const QString& message,
                               ToolKit::FrostTone tone)
{
    auto* made = new ToolKit::FrostCallout(symbol, title, message, tone);
    // The message label can be missing, so it is checked before its lines are kept; the callout is
    // returned either way.
    if (made->messageLabel())
        WholeLines::keep(made->messageLabel());
    return made;
}

} // namespace

namespace {

// Both sizes of a result and the original's size go through here, so they are written alike and
// can be compared.
QString byteText(qint64 bytes) { return ToolKit::FileJobPlace::size(bytes); }

} // namespace

// The format is chosen on the share before rounding: 0.043 gives "4.3% smaller", 0.125 rounds half
// away from zero to "13% smaller", and 0.0996 is still below a tenth and so reads "10.0% smaller".
QString CompressView::savingText(double saving)
{
    const double percent = saving * 100;
    const QString number = saving < 0.1 ? QString::asprintf("%.1f%%", percent)
                                        : QString::number(static_cast<long long>(std::round(percent))) + u'%';
    return number + QStringLiteral(" smaller");
}

// Both numbers grow with the position: 0 gives 1100 px and 35%, 1 gives 1750 px and 55%, 2 gives
// 3000 px and 75%.
QString CompressView::presetDetail(int position)
{
    static constexpr int sides[] = {1100, 1750, 3000};
    return QStringLiteral("Pictures up to %1 px \u00B7 JPEG %2%").arg(sides[std::clamp(position, 0, 2)]).arg(35 + 20 * position);
}

CompressView::CompressView(AppModel* model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context)
{
    // The layout has to be in place before the first rebuild, which fetches it back with a cast to
    // QVBoxLayout. That first call is made by hand because the signals below report only later
    // changes.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(Frost::gap()));
    rebuild();
    connect(model, &AppModel::compressStateChanged, this, &CompressView::rebuild);
    connect(model, &AppModel::presetChanged, this, &CompressView::rebuild);
    connect(model, &AppModel::fileChanged, this, &CompressView::rebuild);
}

void CompressView::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    ToolKit::LayoutClearing::clear(column);
    // The card list and the button pointer refer to widgets of the previous pass, so they are
    // reset along with the column, before the early return for a model without a file.
    m_cards.clear();
    m_action = nullptr;
    if (!m_model->file())
        return;
    const LoadedPdf& file = *m_model->file();
    const CompressState& state = m_model->compressState();
    const bool working = state.kind == CompressState::Kind::working;

    column->addWidget(PaneParts::fileChip(file, [model = m_model] { model->chooseFiles(); }));

    auto* section = new ToolKit::FrostSection(QStringLiteral("How small"), std::nullopt, 14);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(10);
    for (const CompressPreset preset : CompressPresets::all()) {
        auto* card = new PresetCard(preset, preset == m_model->preset());
        // The cards can't be clicked during a run, so the preset can't be changed from here until
        // the run ends.
        card->setEnabled(!working);
        connect(card, &PresetCard::clicked, m_model, [model = m_model, preset] { model->setPreset(preset); });
        presets->addWidget(card, 1);
        m_cards.append(card);
    }
    section->contentLayout()->addLayout(presets);
    column->addWidget(section);

    // The branch for a shrunk result sets no title, so without this the one from the previous
    // rebuild would stay.
    m_stateTitle.clear();
    switch (state.kind) {
    case CompressState::Kind::idle:
        m_stateTitle = QStringLiteral("Only the pictures get smaller");
        column->addWidget(wholeCallout(
            QStringLiteral("info.circle.fill"), m_stateTitle,
            QStringLiteral("Scans, photos and screenshots are shrunk. Text and line drawings stay sharp and "
                           "selectable, so a PDF that is mostly text will barely change."),
            FrostTone::info));
        break;
    case CompressState::Kind::working: {
        auto* card = new ToolKit::FrostCard(Frost::cardPadding(), Frost::cardRadius());
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // A still picture leaves the spinner out and keeps only the text in the row.
        if (!m_context.stillPicture)
            row->addWidget(new ToolKit::FrostSpinner(16));
        m_stateTitle = QStringLiteral("Compressing\u2026 a long scan can take a little while");
        row->addWidget(new FrostLabel(m_stateTitle, FrostText::body, Frost::Token::secondary), 1);
        card->contentLayout()->addLayout(row);
        column->addWidget(card);
        break;
    }
    case CompressState::Kind::failed:
        m_stateTitle = QStringLiteral("This PDF could not be compressed");
        column->addWidget(wholeCallout(
            QStringLiteral("exclamationmark.triangle.fill"), m_stateTitle,
            QStringLiteral("It may be damaged or use a feature ") + LeafrinTool::info().name +
                QStringLiteral(" can't rewrite. The original is untouched."),
            FrostTone::warning));
        break;
    case CompressState::Kind::done:
        // The outcome is read without a check here and for the button's title, so a done state
        // must carry one. Done also covers a run that made the file no smaller: that still ends in
        // something to save, the unchanged copy.
        if (!state.outcome->shrunk) {
            m_stateTitle = QStringLiteral("Already as small as it gets");
            column->addWidget(wholeCallout(
                QStringLiteral("checkmark.seal.fill"), m_stateTitle,
                QStringLiteral("Re-encoding the pictures would not make this PDF smaller (it is mostly text, or "
                               "already compressed). Saving gives you an exact copy of the original, ") +
                    byteText(file.data.size()) + QStringLiteral("."),
                FrostTone::success));
        } else {
            auto* card = new ToolKit::FrostCard(Frost::cardPadding(), Frost::cardRadius());
            auto* sizes = new QHBoxLayout;
            sizes->setSpacing(12);
            auto* before = new FrostLabel(byteText(state.outcome->originalBytes), FrostText::display, Frost::Token::secondary);
            auto* after = new FrostLabel(byteText(state.outcome->data.size()), FrostText::display, Frost::Token::text);
            before->setMonospacedDigits(true);
            after->setMonospacedDigits(true);
            sizes->addWidget(before);
            sizes->addWidget(new ToolKit::FrostSymbol(QStringLiteral("arrow.right"), 18, Frost::Token::tertiary));
            sizes->addWidget(after);
            sizes->addStretch(1);
            auto* badge = new SavingBadge(savingText(state.outcome->saving()));
            badge->setObjectName(QStringLiteral("savingBadge"));
            sizes->addWidget(badge);
            card->contentLayout()->addLayout(sizes);
            auto* note = new FrostLabel(QStringLiteral("With the ") + PresetCard::title(m_model->preset()) +
                                            QStringLiteral(" setting. Nothing is saved until you choose where, and "
                                                           "the original stays as it is"),
                                        FrostText::detail, Frost::Token::secondary);
            note->setMaximumLines(0);
            card->contentLayout()->addWidget(note);
            column->addWidget(card);
        }
        break;
    }
    column->addStretch(1);

    // Idle and failed both keep "Compress", so after a failure the same button tries again.
    QString title = QStringLiteral("Compress");
    if (working)
        title = QStringLiteral("Compressing\u2026");
    else if (state.kind == CompressState::Kind::done)
        title = state.outcome->shrunk ? QStringLiteral("Save a Copy\u2026") : QStringLiteral("Save an Unchanged Copy\u2026");
    m_action = new ToolKit::FrostButton(title, ToolKit::FrostButtonStyle::frostProminent());
    m_action->setEnabled(!working);
    // The state is asked for at the click, not captured. Done saves, while idle and failed start a
    // run; the working state can't get here by a click, as the button is disabled then.
    connect(m_action, &ToolKit::FrostButton::clicked, m_model, [model = m_model] {
        if (model->compressState().kind == CompressState::Kind::done)
            model->saveCompressed();
        else
            model->startCompress();
    });
    m_originalText = QStringLiteral("Original: ") + byteText(file.data.size());
    column->addWidget(PaneParts::actionBar(PaneParts::barText(m_originalText), {m_action}));
}

} // namespace Leafrin
