/*
 * Lists the files to merge and rebuilds the whole list when the model's items change. So that rows
 * slide rather than jump, rebuild first notes where each old slot stood; the new slots call glide
 * once the layout has placed them, and glide starts an animation from the old place to the new.
 * Each frame of the animator then goes through follow, which sets the slots' offsets. Rows are
 * told apart by their id, since positions change with a move.
 */
#include "Leafrin/Views/MergeView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/EmptyDrop.h"
#include "Leafrin/Views/GlideSlot.h"
#include "Leafrin/Views/PageThumb.h"
#include "Leafrin/Views/PaneParts.h"
#include "Leafrin/Views/Reorderable.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using ToolKit::Frost;
using ToolKit::FrostLabel;
using ToolKit::FrostText;

namespace Leafrin {

namespace {

// The merge rows' page pictures are drawn this many pixels on their longest side.
constexpr int thumbSide = 160;

QString counted(int count, const char* one, const char* many)
{
    return QString::number(count) + u' ' + QString::fromUtf8(count == 1 ? one : many);
}

} // namespace

// Each count picks its own singular: 1 file and 12 pages start the line with "1 file · 12 pages".
QString MergeView::countLine(int files, int pages)
{
    return counted(files, "file", "files") + QStringLiteral(" \u00B7 ") + counted(pages, "page", "pages") +
           QStringLiteral(" in the new PDF \u00B7 drag rows to reorder");
}

MergeView::MergeView(AppModel* model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(Frost::gap()));
    rebuild();
    connect(model, &AppModel::mergeItemsChanged, this, &MergeView::rebuild);
    connect(&m_motion, &Platform::Animator::frame, this, &MergeView::follow);
}

// Gives each id an animation track number: the first gets 0, the next 1. Entries are never
// removed, so the map's size is always a free number, and a row keeps its track across rebuilds.
int MergeView::key(const QUuid& id)
{
    auto found = m_keys.constFind(id);
    if (found == m_keys.constEnd())
        found = m_keys.insert(id, static_cast<int>(m_keys.size()));
    return *found;
}

void MergeView::glide(const QUuid& id, GlideSlot* slot)
{
    const int track = key(id);
    const auto last = m_lastY.constFind(id);
    // The row was shown at its old y plus whatever offset was left of a glide still going. Moving
    // from y 12 to y 84 with 20 left gives 12 - 84 + 20 = -52, and 84 - 52 = 32 is exactly where
    // it was.
    if (last != m_lastY.constEnd() && *last != slot->y()) {
        // From where the row was shown to its new place.
        m_motion.jump(track, *last - slot->y() + m_motion.value(track));
        m_motion.animate(track, 0, Platform::Curve::easeInOut(0.18));
    } else {
        m_motion.jump(track, 0);
    }
    // Set at once, so the row isn't drawn at its new place before the first frame.
    slot->setOffset(m_motion.value(track));
}

void MergeView::follow()
{
    for (const auto& [id, slot] : m_slots)
        slot->setOffset(m_motion.value(key(id)));
}

void MergeView::rebuild()
{
    // Where each row was, for the rows that glide to a new place.
    m_lastY.clear();
    // The places are kept in a member because glide reads them later, as the new slots get their
    // own. Hidden slots are left out, so their rows appear without a glide.
    for (const auto& [id, slot] : m_slots)
        if (slot->isVisible())
            m_lastY.insert(id, slot->y());
    m_slots.clear();
    ToolKit::LayoutClearing::clear(layout());
    m_moves.clear();
    m_rows.clear();
    auto* column = static_cast<QVBoxLayout*>(layout());
    const QList<MergeItem>& items = m_model->mergeItems();
    m_empty = items.isEmpty();
    if (m_empty) {
        m_countText.clear();
        column->addWidget(new EmptyDrop(QStringLiteral("doc.on.doc"), QStringLiteral("Drop PDFs and images here"),
                                        QStringLiteral("They are joined top to bottom into one new PDF"),
                                        QStringLiteral("Add Files\u2026"), [model = m_model] { model->chooseFiles(); },
                                        m_context));
        // An empty list gets no rows and no action bar, and leaves no places for a later glide to
        // start from.
        return;
    }

    auto* well = new ToolKit::FrostWell(Frost::cardRadius());
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(8);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const MergeItem& item = items[i];
        auto* row = new ToolKit::FrostCard(0, Frost::controlRadius());
        auto* line = new QHBoxLayout;
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        line->addWidget(new ToolKit::FrostSymbol(QStringLiteral("line.3.horizontal"), 12, Frost::Token::tertiary));
        auto* number = new FrostLabel(QString::number(i + 1), FrostText::detail, Frost::Token::secondary);
        number->setStyle(FrostText::detail, QFont::DemiBold);
        number->setMonospacedDigits(true);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedWidth(18);
        line->addWidget(number);
        // The picture is of the first page. The document is captured by value, because item refers
        // into the model's list, which can change before the bytes are asked for.
        line->addWidget(new PageThumb(m_context.thumbnails, item.id, [document = item.document] { return document.bytes(); },
                                      item.document.password(), 0,
                                      thumbSide, item.document.displayedSize(0), QSize(40, 52),
                                      PageThumb::Shadow{0.22, 0.4, 3, QPointF(0, 1)}));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new FrostLabel(QFileInfo(item.url.toLocalFile()).fileName(), FrostText::body, Frost::Token::text);
        name->setStyle(FrostText::body, QFont::Medium);
        texts->addWidget(name);
        texts->addWidget(new FrostLabel(item.summary(), FrostText::detail, Frost::Token::secondary));
        line->addLayout(texts, 1);
        line->addSpacing(12);
        auto* up = new ToolKit::FrostIconButton(QStringLiteral("chevron.up"), QStringLiteral("Move up"));
        auto* down = new ToolKit::FrostIconButton(QStringLiteral("chevron.down"), QStringLiteral("Move down"));
        auto* remove = new ToolKit::FrostIconButton(QStringLiteral("xmark"),
                                                    QStringLiteral("Remove from the list (the file itself is not touched)"));
        // The ends of the list have nowhere further to go, so a single row has both buttons
        // disabled.
        up->setEnabled(i > 0);
        down->setEnabled(i + 1 < items.size());
        // Copied, as the clicks come after this loop is over; an id still names the right row when
        // others have moved, which an index would not.
        const QUuid id = item.id;
        connect(up, &ToolKit::FrostIconButton::clicked, m_model, [model = m_model, id] { model->moveMergeItem(id, -1); });
        connect(down, &ToolKit::FrostIconButton::clicked, m_model, [model = m_model, id] { model->moveMergeItem(id, 1); });
        connect(remove, &ToolKit::FrostIconButton::clicked, m_model, [model = m_model, id] { model->removeMergeItem(id); });
        line->addWidget(up);
        line->addWidget(down);
        line->addWidget(remove);
        row->contentLayout()->addLayout(line);
        // A still picture puts the row straight into the layout, without slot, glide or dragging.
        if (m_context.stillPicture) {
            rows->addWidget(row);
        } else {
            auto* slot = new GlideSlot(row, [this, id](GlideSlot* placed) { glide(id, placed); });
            // Adding the slot gives it a parent, and its ParentChange event then makes the row its
            // sibling.
            rows->addWidget(slot);
            m_slots.append(std::pair(id, slot));
        }
        m_moves.append(std::pair(up, down));
        m_rows.append(row);
        // A row dropped on this one moves by the two ids; URLs go to the same receive that
        // MainView::drop uses.
        if (!m_context.stillPicture)
            Reorderable::attach(
                row, id, this, [model = m_model](const QUuid& dragged, const QUuid& onto) { model->moveMergeItem(dragged, onto); },
                [model = m_model](const QList<QUrl>& urls) { model->receive(urls); });
    }
    // Takes up the spare height, so a few rows stay at the top.
    rows->addStretch(1);
    well->contentLayout()->addWidget(PaneParts::scroller(list), 1);
    column->addWidget(well, 1);

    auto* clearButton = new ToolKit::FrostButton(QStringLiteral("Clear"), ToolKit::FrostButtonStyle::frost());
    clearButton->setToolTip(QStringLiteral("Empty the list. The files themselves are not touched."));
    auto* add = new ToolKit::FrostButton(QStringLiteral("Add Files\u2026"), ToolKit::FrostButtonStyle::frost());
    auto* save = new ToolKit::FrostButton(QStringLiteral("Merge and Save\u2026"),
                                         ToolKit::FrostButtonStyle::frostProminent());
    connect(clearButton, &ToolKit::FrostButton::clicked, m_model, [model = m_model] { model->setMergeItems({}); });
    connect(add, &ToolKit::FrostButton::clicked, m_model, [model = m_model] { model->chooseFiles(); });
    connect(save, &ToolKit::FrostButton::clicked, m_model, [model = m_model] { model->saveMerged(); });
    m_countText = countLine(static_cast<int>(items.size()), m_model->mergePageCount());
    column->addWidget(PaneParts::actionBar(PaneParts::barText(m_countText), {clearButton, add, save}));
}

} // namespace Leafrin
