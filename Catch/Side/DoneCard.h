#pragma once

#include "Catch/Side/FloatingCard.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <functional>

namespace Catch {

class CardButton;
class CountBadge;
class SideLabel;
class SidePictures;
class Thumbnail;

// What a finished job made: the first file's picture (with the count when
// there are more), the summary and detail, a hint that the file can be
// dragged straight on, "Show me" and "Undo". Dragging the top row hands the
// one file over.
class DoneCard : public FloatingCard {
    Q_OBJECT
public:
    DoneCard(const ToolKit::FileJobResult& result, SidePictures& pictures, std::function<void()> reveal,
             std::function<void()> undo, std::function<void()> close, std::function<void()> draggingOut,
             QWidget* parent = nullptr);

    const ToolKit::FileJobResult& result() const { return m_result; }
    Thumbnail* thumbnail() const { return m_thumbnail; }
    CountBadge* badge() const { return m_badge; }
    SideLabel* hint() const { return m_hint; }
    CardButton* showButton() const { return m_show; }
    CardButton* undoButton() const { return m_undo; }
    QWidget* topRow() const { return m_top; }

    // What a drag of the top row carries: the one file, else nothing.
    QList<QUrl> dragged() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ToolKit::FileJobResult m_result;
    std::function<void()> m_draggingOut;
    QWidget* m_top = nullptr;
    Thumbnail* m_thumbnail = nullptr;
    CountBadge* m_badge = nullptr;
    SideLabel* m_hint = nullptr;
    CardButton* m_show = nullptr;
    CardButton* m_undo = nullptr;
    QPoint m_pressed;
    bool m_pressing = false;
};

} // namespace Catch
