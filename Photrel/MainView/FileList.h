#pragma once

#include <QHash>
#include <QScrollArea>
#include <QUuid>

namespace Photrel {

class BatchModel;
class FileRow;

// The list of the model's pictures, one row each, in list order. Built
// lazily: rows (and the thumbnail work each starts) exist only for what is
// scrolled into view, so a list of thousands costs what a screenful does.
class FileList : public QScrollArea {
    Q_OBJECT
public:
    explicit FileList(BatchModel* model, QWidget* parent = nullptr);

    static constexpr int spacing = 6;
    static constexpr int padding = 10;

    // The rows that exist now, top to bottom.
    QList<FileRow*> rows() const;

    // Brings the rows in line with the model and the scroll position.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    BatchModel* m_model;
    QWidget* m_canvas;
    QHash<QUuid, FileRow*> m_rows;
    // Each row's top on the canvas, and after the last the end of the rows.
    QList<int> m_tops;
};

} // namespace Photrel
