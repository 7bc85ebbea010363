#pragma once

#include "Relabo/Engine/SortKey.h"
#include "Relabo/Renamer/Batch.h"

#include <QDateTime>
#include <QWidget>

class QAction;
class QMenu;

namespace ToolKit {
class FrostButton;
class FrostDropZone;
class FrostIconButton;
class FrostLabel;
class FrostMenu;
class FrostNotice;
class FrostSpinner;
} // namespace ToolKit

namespace Relabo {

class AppModel;
class ColumnHeader;
class FileListView;
class MenuButton;

// The right-hand panel: a toolbar (add, folder options, sorting, clear),
// the drop area while the list is empty or the column header and the list,
// the last outcome as a notice, and a footer with the counts and the undo
// button. It keeps nothing of its own; everything is the model's.
class FilesPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilesPanel(AppModel* model, QWidget* parent = nullptr);

    static QString title(SortKey key);
    // "3 files · 2 will be renamed".
    static QString countText(qsizetype files, int changes);
    // "1 problem to fix first", "2 problems to fix first".
    static QString problemText(int problems);
    // The undo button's help: how many files, and how long ago.
    static QString undoHelp(const Batch& batch, const QDateTime& now);

    ToolKit::FrostButton* addButton() const { return m_add; }
    MenuButton* foldersButton() const { return m_folders; }
    QAction* folderContentsAction() const { return m_contents; }
    QAction* folderItselfAction() const { return m_itself; }
    QAction* subfoldersAction() const { return m_subfolders; }
    ToolKit::FrostSpinner* spinner() const { return m_spinner; }
    ToolKit::FrostMenu* sortMenu() const { return m_sort; }
    ToolKit::FrostIconButton* ascendingButton() const { return m_up; }
    ToolKit::FrostIconButton* descendingButton() const { return m_down; }
    // The direction button that shows now.
    ToolKit::FrostIconButton* directionButton() const;
    ToolKit::FrostButton* clearButton() const { return m_clear; }
    ToolKit::FrostDropZone* dropZone() const { return m_drop; }
    QWidget* dropArea() const { return m_dropArea; }
    ColumnHeader* columnHeader() const { return m_header; }
    FileListView* list() const { return m_list; }
    // The notice while the model has a banner, else none.
    ToolKit::FrostNotice* notice() const { return m_notice; }
    ToolKit::FrostLabel* countLabel() const { return m_count; }
    QWidget* problemLabel() const { return m_problems; }
    ToolKit::FrostLabel* problemTextLabel() const { return m_problemText; }
    ToolKit::FrostButton* undoButton() const { return m_undo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncItems();
    void syncSort();
    void syncFolders();
    void syncNotice();
    void syncFooter();

    AppModel* m_model;
    ToolKit::FrostButton* m_add;
    MenuButton* m_folders;
    QAction* m_contents;
    QAction* m_itself;
    QAction* m_subfolders;
    ToolKit::FrostSpinner* m_spinner;
    ToolKit::FrostMenu* m_sort;
    ToolKit::FrostIconButton* m_up;
    ToolKit::FrostIconButton* m_down;
    ToolKit::FrostButton* m_clear;
    QWidget* m_dropArea;
    ToolKit::FrostDropZone* m_drop;
    ColumnHeader* m_header;
    FileListView* m_list;
    QWidget* m_noticeHolder;
    ToolKit::FrostNotice* m_notice = nullptr;
    ToolKit::FrostLabel* m_count;
    QWidget* m_problems;
    ToolKit::FrostLabel* m_problemText;
    ToolKit::FrostButton* m_undo;
};

} // namespace Relabo
