#include "Photrel/MainView/FileList.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FileRow.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"

#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace Photrel {

FileList::FileList(BatchModel* model, QWidget* parent) : QScrollArea(parent), m_model(model), m_canvas(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToolKit::FrostScrollBar::install(this);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setWidget(m_canvas);
    // The list shows on the column's well; setWidget() turns filling on.
    m_canvas->setAutoFillBackground(false);
    connect(model, &BatchModel::changed, this, &FileList::refresh);
    refresh();
}

QList<FileRow*> FileList::rows() const
{
    QList<FileRow*> list = m_rows.values();
    std::sort(list.begin(), list.end(), [](FileRow* a, FileRow* b) { return a->y() < b->y(); });
    return list;
}

void FileList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    refresh();
}

void FileList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    refresh();
}

void FileList::refresh()
{
    const QList<FileItem>& items = m_model->items();
    const int width = viewport()->width();
    const int rowWidth = std::max(0, width - 2 * padding);
    // Rows are as tall as their state asks at this width; their tops follow.
    const FileRow::Sizing sizing(m_model->settings());
    const int count = int(items.size());
    m_tops.resize(count + 1);
    int y = padding;
    for (int i = 0; i < count; ++i) {
        m_tops[i] = y;
        y += sizing.height(items[i], rowWidth) + spacing;
    }
    m_tops[count] = y;
    const int height = count == 0 ? 0 : y - spacing + padding;
    m_canvas->resize(width, height);

    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // A screenful of rows, and one more each side so scrolling shows no gap.
    const auto firstBelow = [&](int edge) {
        return int(std::upper_bound(m_tops.begin(), m_tops.begin() + count, edge) - m_tops.begin());
    };
    const int first = std::max(0, firstBelow(top) - 2);
    const int last = std::min(count - 1, firstBelow(bottom));

    QHash<QUuid, FileRow*> kept;
    const bool canRemove = !m_model->isRunning();
    for (int i = first; i <= last; ++i) {
        const FileItem& item = items[i];
        FileRow* row = m_rows.take(item.id);
        const QPointer<BatchModel> model(m_model);
        if (!row) {
            row = new FileRow(item, m_model->settings(), canRemove,
                              [model, id = item.id] {
                                  if (model)
                                      model->remove(id);
                              },
                              m_canvas);
        } else {
            row->show(item, m_model->settings(), canRemove);
        }
        row->setGeometry(padding, m_tops[i], rowWidth, m_tops[i + 1] - spacing - m_tops[i]);
        row->setVisible(true);
        kept.insert(item.id, row);
    }
    // Rows scrolled out of view or taken off the list go; a row may be the
    // one whose button is being clicked, so it goes later.
    for (FileRow* gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
}

} // namespace Photrel
