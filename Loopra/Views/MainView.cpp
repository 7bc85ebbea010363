/*
 * Switches between two stacked pages, an empty page that invites a video and an editor with the
 * preview, the bars and the export panel, and takes files dropped on either. The model's changed
 * signal drives refresh(), which reads the clip, the loading state and the problem text back from
 * the model and brings the widgets in line, so the drop and button handlers only ask for something
 * to be opened. The drag state sits in m_dropping and is applied through setDropping(), which
 * lights both the drop zone and the frame over the editor.
 */
#include "Loopra/Views/MainView.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/DropFrame.h"
#include "Loopra/Views/ExportPanel.h"
#include "Loopra/Views/PreviewView.h"
#include "Loopra/Views/SourceBar.h"
#include "Loopra/Views/TransportBar.h"
#include "Loopra/Views/TrimBar.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Loopra {

namespace {

// The zone and the callout stand 420 points wide at most: their wrapped
// texts keep the height they need there, whatever the layouts around them
// make of heights that depend on widths.
void holdLines(ToolKit::FrostLabel* label, int width)
{
    // The height is worked out once, for the text the label holds at this moment; a label whose
    // text changes later needs this call again.
    if (label)
        label->setMinimumHeight(label->heightForWidth(width));
}

} // namespace

MainView::MainView(ClipModel* model, WindowActions actions, EditorContext context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context)
{
    using namespace ToolKit;
    setAcceptDrops(!context.staticMode);
    // The context's highlight is the resting value: a drag raises m_dropping to true, and leaving
    // or dropping returns it here, not to plain false.
    m_dropping = context.dropHighlight;
    const int gap = qRound(Frost::gap());

    // No clip: the drop zone in a recessed well.
    auto* well = new FrostWell(Frost::cardRadius(), this);
    m_empty = well;
    auto* buttons = new QWidget;
    auto* buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(0, 4, 0, 0);
    buttonColumn->setSpacing(gap / 2);
    m_choose = new FrostButton(QStringLiteral("Choose a Video…"), FrostButtonStyle::frostProminent(), QString(), buttons);
    auto* kinds = new FrostLabel(QStringLiteral("Screen recordings and any .mov, .mp4 or .m4v this computer can play"),
                                 FrostText::caption, Frost::Token::tertiary, buttons);
    kinds->setAlignment(Qt::AlignHCenter);
    kinds->setMinimumScale(0.85);
    buttonColumn->addWidget(m_choose, 0, Qt::AlignHCenter);
    buttonColumn->addWidget(kinds);
    m_zone = new FrostDropZone(QStringLiteral("film.stack"), QStringLiteral("Drop a video here"),
                               QStringLiteral("Trim it, crop it, and export a small GIF or MP4 for Slack, GitHub or your docs"),
                               m_dropping, buttons, well);
    auto* zoneColumn = well->contentLayout();
    zoneColumn->setContentsMargins(24, 24, 24, 24);
    zoneColumn->setSpacing(gap);
    // Centred by stretches rather than by alignment, so that wrapped texts
    // get the height they need at the width they are given.
    const auto centred = [](QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        // The widget outweighs the stretches 100 to 1, so it takes nearly the whole row until it
        // reaches its maximum width; what is left over is split evenly on both sides.
        row->addWidget(widget, 100);
        row->addStretch(1);
        return row;
    };
    zoneColumn->addStretch(1);
    zoneColumn->addLayout(centred(m_zone));
    // The text's width is that of the widest zone less the padding on its two sides.
    holdLines(m_zone->detailLabel(), FrostDropZone::maximumZoneWidth - 2 * FrostDropZone::padding);
    // Stays empty, and so takes no room of its own, until refresh() puts a callout row in it.
    m_problemSlot = new QVBoxLayout;
    zoneColumn->addLayout(m_problemSlot);
    zoneColumn->addStretch(1);
    // The actions are captured by value because the click comes long after the constructor's
    // parameter is gone.
    connect(m_choose, &FrostButton::clicked, this, [actions] {
        if (actions.open)
            actions.open();
    });

    // A clip: the preview column beside the export panel.
    m_editor = new QWidget(this);
    auto* row = new QHBoxLayout(m_editor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    auto* left = new QVBoxLayout;
    left->setSpacing(gap);
    m_source = new SourceBar(model, actions, m_editor);
    m_preview = new PreviewView(model, context, m_editor);
    auto* bars = new FrostCard(10, Frost::cardRadius(), m_editor);
    bars->contentLayout()->setSpacing(10);
    m_transport = new TransportBar(model, bars);
    m_trim = new TrimBar(model, bars);
    bars->contentLayout()->addWidget(m_transport);
    bars->contentLayout()->addWidget(m_trim);
    left->addWidget(m_source);
    // The preview alone has a stretch factor in this column, so it gets the spare height while the
    // bars keep theirs.
    left->addWidget(m_preview, 1);
    left->addWidget(bars);
    row->addLayout(left, 1);
    m_panel = new ExportPanel(model, actions, context, m_editor);
    row->addWidget(m_panel);

    // The window manager draws the title bar, so the padding is the same
    // in a window and in a host's pane.
    auto* page = new QWidget(this);
    m_pages = new QStackedLayout(page);
    // Adding the pages makes them children of the page widget, although both were created with
    // this view as parent.
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_editor);
    auto* padded = new QVBoxLayout(this);
    padded->setContentsMargins(gap, gap, gap, gap);
    padded->addWidget(page);
    // Created after the page, so it stacks above it, and kept out of the padded layout so that it
    // can cover the margins too; resizeEvent() sizes it by hand.
    m_frame = new DropFrame(this);
    // The preview can change size when this view does not, and the notice laid over it has to
    // follow.
    m_preview->installEventFilter(this);
    connect(model, &ClipModel::changed, this, &MainView::refresh);
    // The first pass sets the page and texts before any signal arrives. It must come last, since
    // it uses the pages, the zone, the frame and the preview.
    refresh();
}

// Takes the larger of the designed and the laid-out minimum in each direction: embedded, a layout
// that needs 700 by 450 against 640 by 500 gives 700 by 500.
QSize MainView::minimumSizeHint() const
{
    const QSize designed = m_context.embedded ? QSize(640, 500) : QSize(900, 600);
    return designed.expandedTo(QWidget::minimumSizeHint());
}

ClipModel* MainView::model() const { return m_model; }

QString MainView::emptyTitle() const { return m_zone->titleLabel()->text(); }

QString MainView::problemShown() const { return m_problem ? m_problemText : QString(); }

ToolKit::FrostCallout* MainView::openNotice() const { return m_notice; }

bool MainView::showsEditor() const { return m_pages->currentWidget() == m_editor; }

// Without a clip the drop zone on the empty page shows the highlight itself, so the frame is only
// for the editor.
bool MainView::drawsDropFrame() const { return m_dropping && m_model && m_model->clip(); }

void MainView::refresh()
{
    using namespace ToolKit;
    if (!m_model)
        return;
    m_pages->setCurrentWidget(m_model->clip() ? m_editor : m_empty);
    m_zone->titleLabel()->setText(m_model->isLoading() ? QStringLiteral("Opening…") : QStringLiteral("Drop a video here"));
    // Passing the current value looks idle, but the frame also depends on whether there is a clip,
    // which may just have changed.
    setDropping(m_dropping);
    m_choose->setEnabled(!m_model->isLoading());
    // The callout is made again only when its text changes.
    const QString problem = m_model->problem().value_or(QString());
    // Rebuilds when the text differs or when the callout's presence disagrees with it. With no
    // problem and no callout both sides of the second test are true, so nothing is done.
    if (problem != m_problemText || (problem.isEmpty() != !m_problem)) {
        // The old callout goes with the row that centred it.
        while (QLayoutItem* item = m_problemSlot->takeAt(0)) {
            // Taking an item out of a layout leaves its widget alive, so the callout is deleted
            // explicitly before its item. The stretches have no widget, and deleting null does
            // nothing.
            if (QLayout* row = item->layout())
                while (QLayoutItem* inner = row->takeAt(0)) {
                    delete inner->widget();
                    delete inner;
                }
            delete item;
        }
        m_problem = nullptr;
        m_problemText = problem;
        if (!problem.isEmpty()) {
            m_problem = new FrostCallout(QStringLiteral("exclamationmark.triangle.fill"),
                                         QStringLiteral("The video didn't open"), problem, FrostTone::warning, {},
                                         nullptr, m_empty);
            // In a row 1000 wide the callout stops at 420 and about 290 is left on each side.
            m_problem->setMaximumWidth(420);
            m_problem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto* row = new QHBoxLayout;
            row->addStretch(1);
            row->addWidget(m_problem, 100);
            row->addStretch(1);
            m_problemSlot->addLayout(row);
            const int padding = qRound(Frost::cardPadding() - 2);
            holdLines(m_problem->messageLabel(), FrostDropZone::maximumZoneWidth - 2 * padding - 22 - 12);
        }
    }
    // Over an open clip the drop zone is out of sight: the same words go on
    // a notice over the preview, where the user is looking.
    showOpenNotice(m_model->clip() ? problem : QString());
}

// The text is remembered even after the notice is dismissed, so later refreshes with the same
// problem return early. Once the problem has cleared, the remembered text is empty and the same
// words can show again.
void MainView::showOpenNotice(const QString& problem)
{
    using namespace ToolKit;
    if (problem == m_noticeText)
        return;
    m_noticeText = problem;
    delete m_notice;
    if (problem.isEmpty())
        return;
    // The callback may outlive this view, so it holds a guarded pointer and checks it first.
    const QPointer<MainView> self(this);
    m_notice = new FrostCallout(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("The video didn't open"),
                                problem, FrostTone::warning,
                                [self] {
                                    // Dismissed for this problem: it comes back only with another.
                                    if (!self || !self->m_notice)
                                        return;
                                    self->m_notice->hide();
                                    // Deletion waits for the event loop because this callback can
                                    // be running from inside the callout; hiding it first makes it
                                    // vanish at once.
                                    self->m_notice->deleteLater();
                                    self->m_notice = nullptr;
                                },
                                nullptr, m_preview);
    placeOpenNotice();
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_notice->show();
}

void MainView::placeOpenNotice()
{
    if (!m_notice)
        return;
    const int margin = 16;
    // A preview 800 wide gives the full 420 at x 190; one 400 wide gives 368 at x 16, keeping the
    // margin on both sides.
    const int width = std::min(420, m_preview->width() - 2 * margin);
    const int height = m_notice->hasHeightForWidth() ? m_notice->heightForWidth(width) : m_notice->sizeHint().height();
    m_notice->setGeometry((m_preview->width() - width) / 2, m_preview->height() - margin - height, width, height);
    m_notice->raise();
}

// Only watches: the base class's result is returned, so the preview still gets its resize.
bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview && event->type() == QEvent::Resize)
        placeOpenNotice();
    return QWidget::eventFilter(watched, event);
}

// Only the first file is used. True means it was handed to the model, not that it opened; a
// failure shows up later through the model's problem text.
bool MainView::acceptDrop(const QList<QUrl>& files)
{
    if (!m_model || files.isEmpty() || m_model->exportState().isRunning())
        return false;
    m_model->open(files.first());
    return true;
}

void MainView::resizeEvent(QResizeEvent*)
{
    m_frame->setGeometry(rect());
}

// togglePlay() flips the state, so without the isPlaying() test hiding a paused preview would
// start it.
void MainView::hideEvent(QHideEvent*)
{
    // A host hiding its pane stops the preview; it does not start again by itself.
    if (m_context.embedded && m_model && m_model->isPlaying())
        m_model->togglePlay();
}

void MainView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag left unaccepted here brings no drop event. Only the presence of URLs is checked;
    // acceptDrop() decides about the files.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropping(true);
}

void MainView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropping(m_context.dropHighlight);
}

void MainView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to end here, whether or not the
    // file is taken.
    setDropping(m_context.dropHighlight);
    if (acceptDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainView::setDropping(bool on)
{
    // Set before drawsDropFrame() is asked below, since that reads it.
    m_dropping = on;
    m_zone->setTargeted(on);
    m_frame->setVisible(drawsDropFrame());
    m_frame->raise();
}

} // namespace Loopra
