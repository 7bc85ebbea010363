/*
 * Lays out the picture list and status bar beside the settings sidebar, and takes files dropped on
 * the view. What the list column shows is derived in refresh from three things: whether the model
 * has items, whether it is scanning, and whether a drag is over the view. refresh runs at the end
 * of construction, whenever the model reports a change, and when the drag state flips. A drop is
 * reduced to its local files and passed to the model, whose change signal then brings the view up
 * to date.
 */
#include "Photrel/MainView/MainView.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FileList.h"
#include "Photrel/MainView/Sidebar.h"
#include "Photrel/MainView/StatusBar.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Photrel {
namespace {

using ToolKit::Frost;

// The list column's well.
class ListColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ToolKit::FrostSurface::well(painter, rect(), Frost::cardRadius());
    }
};

// The accent wash over a non-empty list while files hover; it takes no clicks.
class DropHighlight : public QWidget {
public:
    // Letting mouse events through keeps the list underneath usable while the wash lies over it.
    // It starts hidden, and refresh alone decides when it shows.
    explicit DropHighlight(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = Frost::design().selectedBorderWidth;
        ToolKit::FrostSurface::fillRounded(painter, rect(), Frost::cardRadius(), Frost::faded(Frost::accent(), 0.08));
        ToolKit::FrostSurface::borderRounded(painter, rect(), Frost::cardRadius(), width, Frost::accent());
    }
};

// Keeps the order of the drop and leaves out web links and local addresses with an empty path. A
// drop of two pictures and a web link yields the two pictures.
QList<QUrl> fileUrls(const QMimeData& data)
{
    QList<QUrl> urls;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            urls.append(url);
    return urls;
}

} // namespace

// The actions parameter is moved into m_actions in the initializer list, so the body must use
// m_actions from there on; the parameter may already be empty.
MainView::MainView(BatchModel* model, WindowActions actions, SettingsTab tab, const QList<OutputFormat>& formats,
                   bool embedded, ToolKit::FrostContext context, QWidget* parent)
    : ToolKit::DropTargetView(parent), m_model(model), m_actions(std::move(actions)), m_embedded(embedded)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_root = new ToolKit::FrostRoot(embedded ? ToolKit::FrostRoot::Kind::overlay : ToolKit::FrostRoot::Kind::window,
                                    context, this);
    outer->addWidget(m_root);

    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    const int gap = int(Frost::gap());
    row->setContentsMargins(gap, embedded ? gap : 6, gap, gap);
    row->setSpacing(gap);
    row->setAlignment(Qt::AlignTop);

    m_column = new ListColumn(inner);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* body = new QWidget(m_column);
    m_stack = new QStackedLayout(body);
    m_list = new FileList(model, body);
    auto* choose = new ToolKit::FrostButton(QStringLiteral("Choose Images…"), ToolKit::FrostButtonStyle::frost());
    connect(choose, &ToolKit::FrostButton::clicked, this, [this] { m_actions.runAddImages(); });
    auto* zoneBox = new QWidget(body);
    auto* zoneLayout = new QVBoxLayout(zoneBox);
    zoneLayout->setContentsMargins(gap, gap, gap, gap);
    m_zone = new ToolKit::FrostDropZone(QStringLiteral("photo.on.rectangle.angled"),
                                        QStringLiteral("Drop images or folders here"),
                                        QStringLiteral("HEIC, JPEG, PNG, TIFF, WebP, GIF and more. Nothing is uploaded"),
                                        false, choose, zoneBox);
    // The title label is found by its text, so this literal must match the one given to the drop
    // zone above. If they differ, m_zoneTitle stays null, the title no longer follows the scan and
    // dropZoneTitle returns an empty string.
    for (ToolKit::FrostLabel* label : m_zone->findChildren<ToolKit::FrostLabel*>())
        if (label->text() == u"Drop images or folders here")
            m_zoneTitle = label;
    m_zone->setToolTip(QStringLiteral("Everything is converted on this computer; nothing is uploaded."));
    zoneLayout->addWidget(m_zone);
    // The order sets the indexes refresh relies on: the list is page 0 and the drop zone page 1.
    m_stack->addWidget(m_list);
    m_stack->addWidget(zoneBox);
    column->addWidget(body, 1);
    column->addWidget(new ToolKit::FrostDivider(m_column));
    m_status = new StatusBar(model, m_actions, m_column);
    column->addWidget(m_status);
    // A child of the column but in no layout, so that it can cover the list and the status bar
    // together. Its geometry therefore has to be set by hand, in refresh and in resizeEvent.
    m_highlight = new DropHighlight(m_column);

    m_sidebar = new Sidebar(model, m_actions, formats, embedded, tab, inner);
    row->addWidget(m_column, 1);
    row->addWidget(m_sidebar);
    m_root->setContent(inner);

    setMinimumSize(leastSize(embedded));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(model, &BatchModel::changed, this, &MainView::refresh);
    // Comes last because refresh uses the stack, the zone, the column and the highlight, which
    // must all exist by then.
    refresh();
}

QSize MainView::leastSize(bool embedded) { return embedded ? QSize(640, 480) : QSize(780, 520); }

// Safe to repeat at any time, since it sets each state outright from the current values instead of
// toggling it.
void MainView::refresh()
{
    const bool empty = m_model->items().isEmpty();
    m_stack->setCurrentIndex(empty ? 1 : 0);
    // The zone's title follows the first scan.
    if (m_zoneTitle)
        m_zoneTitle->setText(m_model->isScanning() ? QStringLiteral("Looking for images…")
                                                   : QStringLiteral("Drop images or folders here"));
    // A drag is marked in one of two ways: on the zone itself when the list is empty, or by the
    // wash when it is not. If the first pictures arrive during a drag, the model's signal brings
    // this method back and the mark moves from one to the other.
    m_zone->setTargeted(m_dropTargeted && empty);
    m_highlight->setVisible(m_dropTargeted && !empty);
    // Set here too because the layout can change the column's size without a resize of the whole
    // view. Raising it puts it above the column's other children.
    m_highlight->setGeometry(m_column->rect());
    m_highlight->raise();
}

QString MainView::dropZoneTitle() const { return m_zoneTitle ? m_zoneTitle->text() : QString(); }

// An unchanged value returns early, so repeated reports during one drag cost no refresh.
void MainView::setDropTargeted(bool targeted)
{
    if (targeted == m_dropTargeted)
        return;
    m_dropTargeted = targeted;
    refresh();
}

// Returns true even when nothing was usable, because the drop was still handled: the user gets a
// notice instead. A dragged web link ends up here, as takes only asks whether there are addresses
// and fileUrls then removes it.
bool MainView::acceptDrop(const QMimeData& data)
{
    const QList<QUrl> urls = fileUrls(data);
    if (urls.isEmpty())
        m_model->setNotice(QStringLiteral("Nothing there could be added"));
    else
        m_model->add(urls);
    return true;
}

bool MainView::takes(const QDropEvent& event) const
{
    return event.mimeData() && event.mimeData()->hasUrls();
}

void MainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_highlight->setGeometry(m_column->rect());
}

} // namespace Photrel
