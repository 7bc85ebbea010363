#include "Loopra/Views/MainView.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/ExportPanel.h"
#include "Loopra/Views/PreviewView.h"
#include "Loopra/Views/SourceBar.h"
#include "Loopra/Views/TransportBar.h"
#include "Loopra/Views/TrimBar.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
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
constexpr int kGap = 16;        // the design's gap around the content
constexpr double kDropInset = 5; // the dashed frame lies this far inside
}

MainView::MainView(ClipModel* model, WindowActions actions, EditorContext context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context)
{
    using namespace ToolKit;
    setAcceptDrops(!context.staticMode);
    m_dropping = context.dropHighlight;

    // The drop zone.
    m_empty = new QWidget(this);
    auto* empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    m_title = new FrostLabel(QStringLiteral("Drop a video here"), FrostText::title, Frost::Token::text, m_empty);
    m_title->setAlignment(Qt::AlignHCenter);
    auto* subtitle = new FrostLabel(QStringLiteral("Trim it, crop it, and export a small GIF or MP4 for Slack, GitHub or your docs"), FrostText::body,
                                    Frost::Token::secondary, m_empty);
    subtitle->setAlignment(Qt::AlignHCenter);
    m_choose = new FrostButton(QStringLiteral("Choose a Video…"), FrostButtonStyle::frostProminent(), QStringLiteral("film.stack"), m_empty);
    m_problem = new FrostLabel(QString(), FrostText::caption, Frost::Token::danger, m_empty);
    m_problem->setAlignment(Qt::AlignHCenter);
    m_problem->setMaximumLines(3);
    empty->addWidget(m_title);
    empty->addWidget(subtitle);
    empty->addSpacing(12);
    empty->addWidget(m_choose, 0, Qt::AlignHCenter);
    empty->addWidget(m_problem);
    empty->addStretch(1);
    connect(m_choose, &FrostButton::clicked, this, [actions] {
        if (actions.open)
            actions.open();
    });

    // The editor.
    m_editor = new QWidget(this);
    auto* row = new QHBoxLayout(m_editor);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    m_preview = new PreviewView(model, context, m_editor);
    m_transport = new TransportBar(model, m_editor);
    m_trim = new TrimBar(model, m_editor);
    m_source = new SourceBar(model, actions, m_editor);
    left->addWidget(m_source);
    left->addWidget(m_preview, 1);
    left->addWidget(m_transport);
    left->addWidget(m_trim);
    row->addLayout(left, 1);
    m_panel = new ExportPanel(model, actions, context, m_editor);
    row->addWidget(m_panel);

    m_pages = new QStackedLayout(this);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_editor);
    connect(model, &ClipModel::changed, this, &MainView::refresh);
    refresh();
}

ClipModel* MainView::model() const { return m_model; }

QString MainView::emptyTitle() const { return m_title->text(); }

bool MainView::showsEditor() const { return m_pages->currentWidget() == m_editor; }

void MainView::refresh()
{
    if (!m_model)
        return;
    m_pages->setCurrentWidget(m_model->clip() ? m_editor : m_empty);
    m_title->setText(m_model->isLoading() ? QStringLiteral("Opening…") : QStringLiteral("Drop a video here"));
    m_choose->setEnabled(!m_model->isLoading());
    m_problem->setText(m_model->problem().value_or(QString()));
    m_problem->setVisible(m_model->problem().has_value());
    update();
}

bool MainView::acceptDrop(const QList<QUrl>& files)
{
    if (!m_model || files.isEmpty() || m_model->exportState().isRunning())
        return false;
    m_model->open(files.first());
    return true;
}

void MainView::paintEvent(QPaintEvent*)
{
    if (!m_dropping && (m_model && m_model->clip()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(kDropInset, kDropInset, -kDropInset, -kDropInset);
    QPen pen(m_dropping ? ToolKit::Frost::accent() : ToolKit::Frost::borderStrong(), 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(m_dropping ? ToolKit::Frost::faded(ToolKit::Frost::accent(), 0.08) : QColor(Qt::transparent));
    painter.drawRoundedRect(frame, 14, 14);
}

void MainView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls() || !m_model || m_model->exportState().isRunning())
        return;
    event->acceptProposedAction();
    m_dropping = true;
    update();
}

void MainView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropping = m_context.dropHighlight;
    update();
}

void MainView::dropEvent(QDropEvent* event)
{
    m_dropping = m_context.dropHighlight;
    update();
    if (acceptDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
}

} // namespace Loopra
