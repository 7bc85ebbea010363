#pragma once

#include <QListView>

class QMenu;

namespace Relabo {

class AppModel;
class FileListModel;

// The list of files: several rows can be selected (the selection is the
// model's, by ids, so it survives sorting), rows are dragged into a new
// order, files are dropped between rows, Delete and Backspace remove the
// selected rows, and a row's menu removes or reveals it (or all selected).
class FileListView : public QListView {
    Q_OBJECT
public:
    explicit FileListView(AppModel* model, QWidget* parent = nullptr);

    // The rows keep this far from the well's sides; on the right the
    // scroll bar, when it shows, stands in that gutter.
    static constexpr int sideInset = 10;

    FileListModel* listModel() const { return m_list; }
    // Scrolls the first row whose new name has a problem to the top (as far
    // as the list scrolls); false when no row has one.
    bool showFirstProblem();
    // The menu a right-click on a row opens; the caller owns it.
    QMenu* contextMenu(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitGutters();
    void pushSelection();
    void pullSelection();

    AppModel* m_model;
    FileListModel* m_list;
    bool m_syncing = false;
};

} // namespace Relabo
