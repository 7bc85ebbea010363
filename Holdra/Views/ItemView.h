#pragma once

#include "Holdra/Panel/ShelfActions.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfItem.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

#include <QImage>

namespace Holdra {

class ItemHandle;

// One item on the shelf: a row in the column at a side edge, a tile in the
// strip at the bottom. It draws the picture (thumbnail or kind symbol), the
// name and second line, the pick and hover look, and the small cross; its
// handle, laid over it, takes the mouse.
class ItemView : public ToolKit::FrostWidget {
    Q_OBJECT
public:
    enum class Layout { row, tile };
    ItemView(Layout layout, const ShelfItem& item, ShelfSize size, bool selected, const QImage& thumbnail,
             const ShelfActions& actions, QWidget* parent = nullptr);

    static int rowHeight(ShelfSize size) { return size == ShelfSize::roomy ? 58 : 44; }
    static int rowPicture(ShelfSize size) { return size == ShelfSize::roomy ? 40 : 28; }
    static int tileWidth(ShelfSize size) { return size == ShelfSize::roomy ? 128 : 108; }
    static int tilePicture(ShelfSize size) { return size == ShelfSize::roomy ? 54 : 36; }
    // The kind's symbol; a missing item's is "questionmark.folder".
    static QString symbol(ItemKind kind);
    static QString handleHelp(bool missing);

    ItemHandle* handle() const { return m_handle; }
    QWidget* removeButton() const { return m_remove; }
    const ShelfItem& item() const { return m_item; }
    Layout layout() const { return m_layout; }
    ShelfSize size() const { return m_size; }
    bool selected() const { return m_selected; }
    const QImage& thumbnail() const { return m_thumbnail; }

    // The shelf keeps one view per item for as long as the item is on it and
    // brings it up to date in place, so a press or a drag on its handle
    // survives any change around it. The item keeps its id.
    void setItem(const ShelfItem& item);
    void setSize(ShelfSize size);
    void setSelected(bool selected);
    void setThumbnail(const QImage& thumbnail);

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void describe();
    QString secondLine() const;

    Layout m_layout;
    ShelfItem m_item;
    ShelfSize m_size;
    bool m_selected;
    QImage m_thumbnail;
    ItemHandle* m_handle;
    QWidget* m_remove;
};

// The "Drag all" control: takes everything on the shelf at once.
class DragAllHandle : public ToolKit::FrostWidget {
    Q_OBJECT
public:
    DragAllHandle(const HandleActions& actions, bool wide, QWidget* parent = nullptr);
    ItemHandle* handle() const { return m_handle; }
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ItemHandle* m_handle;
};

} // namespace Holdra
