#include "Leafrin/Views/SignView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PaneParts.h"
#include "Leafrin/Views/SignPage.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostButton;
using ToolKit::FrostButtonStyle;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

QString SignView::status(int placements, int pages, bool anySignature)
{
    if (placements > 0)
        return QStringLiteral("%1 signature%2 on %3 page%4 \u00B7 saved as part of the page, so it can't be lifted off")
            .arg(QString::number(placements), placements == 1 ? QString() : QStringLiteral("s"), QString::number(pages),
                 pages == 1 ? QString() : QStringLiteral("s"));
    return anySignature ? QStringLiteral("Click the page to place your signature")
                        : QStringLiteral("Add a signature to begin");
}

SignView::SignView(AppModel* model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context), m_list(new QWidget),
      m_pageLine(new FrostLabel({}, FrostText::detail, Frost::Token::secondary)),
      m_previous(new ToolKit::FrostIconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous page"))),
      m_next(new ToolKit::FrostIconButton(QStringLiteral("chevron.right"), QStringLiteral("Next page"))),
      m_page(new SignPage(model, context.thumbnails)), m_status(PaneParts::barText({})),
      m_save(new FrostButton(QStringLiteral("Save Signed Copy\u2026"), FrostButtonStyle::frostProminent()))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(Frost::gap()));

    auto* side = new QVBoxLayout;
    side->setSpacing(qRound(Frost::gap()));
    auto* yours = new ToolKit::FrostSection(QStringLiteral("Your signatures"), std::nullopt, 10);
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);
    yours->contentLayout()->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* draw = new FrostButton(QStringLiteral("Draw"), FrostButtonStyle::frostSmall(), QStringLiteral("pencil.tip"));
    draw->setToolTip(QStringLiteral("Draw a signature with the trackpad or mouse"));
    auto* import = new FrostButton(QStringLiteral("Import"), FrostButtonStyle::frostSmall(), QStringLiteral("photo"));
    import->setToolTip(QStringLiteral("Use a photo of your signature on white paper"));
    buttons->addWidget(draw);
    buttons->addWidget(import);
    buttons->addStretch(1);
    yours->contentLayout()->addLayout(buttons);
    side->addWidget(yours);
    auto* how = new ToolKit::FrostSection(QStringLiteral("How"), std::nullopt, 8);
    for (const auto& [number, words] : QList<std::pair<const char*, const char*>>{
             {"1", "Pick a signature above"}, {"2", "Click the page where it goes"}, {"3", "Drag to move, corner to resize"}})
        how->contentLayout()->addWidget(new FrostLabel(QString::fromUtf8(number) + QStringLiteral("  ") +
                                                           QString::fromUtf8(words),
                                                       FrostText::detail, Frost::Token::secondary));
    side->addWidget(how);
    side->addStretch(1);
    auto* stays = new FrostLabel(QStringLiteral("Signatures stay on this computer"), FrostText::caption,
                                 Frost::Token::tertiary);
    stays->setToolTip(QStringLiteral("Signatures are stored only on this computer, in this tool's own folder."));
    side->addWidget(stays);
    auto* sideHost = new QWidget;
    sideHost->setLayout(side);
    sideHost->setFixedWidth(230);
    row->addWidget(sideHost);

    auto* main = new QVBoxLayout;
    main->setSpacing(qRound(Frost::gap()));
    if (model->file())
        main->addWidget(PaneParts::fileChip(*model->file(), [model] { model->chooseFiles(); }));
    auto* well = new ToolKit::FrostWell(Frost::cardRadius());
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(12);
    pageRow->addStretch(1);
    pageRow->addWidget(m_previous);
    m_pageLine->setMonospacedDigits(true);
    pageRow->addWidget(m_pageLine);
    pageRow->addWidget(m_next);
    pageRow->addStretch(1);
    well->contentLayout()->addWidget(m_page, 1);
    well->contentLayout()->addLayout(pageRow);
    main->addWidget(well, 1);
    main->addWidget(PaneParts::actionBar(m_status, {m_save}));
    row->addLayout(main, 1);

    connect(draw, &FrostButton::clicked, this, [this] { m_context.openPad(); });
    connect(import, &FrostButton::clicked, model, &AppModel::addSignatureFromPicture);
    connect(m_previous, &ToolKit::FrostIconButton::clicked, model, [model] { model->turnSignPage(-1); });
    connect(m_next, &ToolKit::FrostIconButton::clicked, model, [model] { model->turnSignPage(1); });
    connect(m_save, &FrostButton::clicked, model, &AppModel::saveSigned);
    for (auto signal : {&AppModel::signaturesChanged, &AppModel::selectedSignatureChanged, &AppModel::placementsChanged,
                        &AppModel::selectedPlacementChanged, &AppModel::signPageChanged})
        connect(model, signal, this, &SignView::refresh);
    refresh();
}

QString SignView::statusText() const { return m_status->text(); }

void SignView::refresh()
{
    ToolKit::LayoutClearing::clear(m_list->layout());
    const QList<SavedSignature>& signatures = m_model->signatures();
    m_noneYet = signatures.isEmpty();
    if (m_noneYet) {
        auto* none = new FrostLabel(
            QStringLiteral("None yet. Draw one, or import a photo of your signature on white paper"), FrostText::detail,
            Frost::Token::secondary);
        none->setMaximumLines(0);
        none->setMinimumHeight(none->heightForWidth(220));
        m_list->layout()->addWidget(none);
    }
    for (const SavedSignature& signature : signatures) {
        const bool chosen = m_model->selectedSignature() == signature.id;
        auto* card = new ToolKit::FrostCard(5, Frost::controlRadius());
        card->setChosen(chosen);
        auto* line = new QHBoxLayout;
        auto* picture = new QLabel;
        picture->setPixmap(QPixmap::fromImage(signature.image.scaled(170, 54, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        picture->setFixedHeight(54);
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
        line->addWidget(picture, 1);
        auto* remove = new ToolKit::FrostIconButton(QStringLiteral("trash"), QStringLiteral("Delete this saved signature"));
        line->addWidget(remove);
        card->contentLayout()->addLayout(line);
        const QString id = signature.id;
        connect(remove, &ToolKit::FrostIconButton::clicked, m_model, [model = m_model, signature] {
            model->deleteSignature(signature);
        });
        picture->installEventFilter(this);
        picture->setProperty("signatureId", id);
        card->setProperty("signatureId", id);
        card->setAccessibleName(chosen ? QStringLiteral("Chosen signature") : QStringLiteral("Signature"));
        m_list->layout()->addWidget(card);
    }

    const int pageCount = m_model->file() ? m_model->file()->document.pageCount() : 0;
    m_pageLine->setText(QStringLiteral("Page %1 of %2").arg(m_model->signPage() + 1).arg(pageCount));
    m_previous->setEnabled(m_model->signPage() > 0);
    m_next->setEnabled(m_model->signPage() < pageCount - 1);
    QSet<int> pages;
    for (const Placement& placement : m_model->placements())
        pages.insert(placement.pageIndex);
    m_status->setText(status(static_cast<int>(m_model->placements().size()), static_cast<int>(pages.size()),
                             !signatures.isEmpty()));
    m_save->setEnabled(!m_model->placements().isEmpty());
    m_page->update();
}

} // namespace Leafrin

namespace Leafrin {

bool SignView::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a signature's picture chooses it.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant id = watched->property("signatureId");
        if (id.isValid()) {
            m_model->setSelectedSignature(id.toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Leafrin
