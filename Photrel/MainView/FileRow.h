#pragma once

#include "Photrel/Batch/FileItem.h"
#include "Photrel/Settings/ConvertSettings.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace ToolKit {
class FrostIconButton;
class FrostLabel;
}

namespace Photrel {

class Thumbnail;

// One picture of the converter's list: its thumbnail, its name, what it is
// and what the current settings make of it (or what it became, or why it
// failed), and at the far end its state with a button to show the result or
// take the picture off the list.
class FileRow : public QWidget {
    Q_OBJECT
public:
    FileRow(const FileItem& item, const ConvertSettings& settings, bool canRemove, std::function<void()> remove,
            QWidget* parent = nullptr);

    // Between the words and the state line of a compact row.
    static constexpr int stateLineSpacing = 6;

    // A row narrower than its words and its state part (sizes, badge,
    // button) need in one line is compact: the state part takes a line of its
    // own under the words. Measured once for many rows.
    class Sizing {
    public:
        explicit Sizing(const ConvertSettings& settings);
        bool compact(const FileItem& item, int width) const;
        // The lines a compact row's sizes line takes at a width: one, the
        // target under the source, or that target wrapped in two.
        int sizesLines(int width) const;
        int height(const FileItem& item, int width) const;

    private:
        int m_target;       // what a picture becomes, as long as the settings make it
        int m_arrow;        // the arrow and its space
        int m_sourceLeast;  // the source given way to a few letters, and its space
        int m_sized;        // the state part is a size (waiting, failed)
        int m_converting;   // "Converting…" and a spinner
        int m_converted;    // the size change and its badge
        int m_name;
        int m_detail;
    };
    bool compact() const { return m_compact; }

    // "JPEG · 4032 × 3024", or the format name alone without a pixel size.
    static QString sourceText(const FileItem& item);
    // What the item became, or what the settings will make of it.
    static QString targetText(const FileItem& item, const ConvertSettings& settings);
    static QString missedLimitText(qint64 limit);
    // "4.2 MB → 1.1 MB".
    static QString changeText(const FileItem::Output& output);
    // The fraction saved; 0 for an empty original.
    static double saved(const FileItem::Output& output);

    const FileItem& item() const { return m_item; }
    // Shows another item (or the same one changed) in this row.
    void show(const FileItem& item, const ConvertSettings& settings, bool canRemove);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    // The detail line's text as shown, and the trailing button.
    QString detailText() const;
    ToolKit::FrostLabel* detailLabel() const { return m_detail; }
    ToolKit::FrostIconButton* trailingButton() const { return m_button; }
    QWidget* badge() const { return m_badge; }
    // The two halves of the sizes line (none while a problem is shown).
    ToolKit::FrostLabel* sourceLabel() const { return m_source; }
    ToolKit::FrostLabel* targetLabel() const { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // A narrow row shortens what the picture is before what it becomes.
    void fitSizesLine();
    // Takes the compactness and the sizes line's lines for the current
    // width; true when either changed.
    bool fit(const Sizing& sizing);
    // Puts the state part beside the words (wide) or under them (compact).
    void arrange();

    FileItem m_item;
    ConvertSettings m_settings;
    bool m_canRemove;
    std::function<void()> m_remove;
    bool m_hovering = false;
    bool m_compact = false;
    int m_sizesLines = 1;
    QVBoxLayout* m_outer = nullptr;
    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_texts = nullptr;
    QSpacerItem* m_gap = nullptr;
    Thumbnail* m_thumbnail;
    ToolKit::FrostLabel* m_name;
    QWidget* m_detailLine = nullptr;
    ToolKit::FrostLabel* m_detail = nullptr;
    ToolKit::FrostLabel* m_source = nullptr;
    ToolKit::FrostLabel* m_target = nullptr;
    QWidget* m_trailing = nullptr;
    ToolKit::FrostIconButton* m_button = nullptr;
    QWidget* m_badge = nullptr;
};

} // namespace Photrel
