#pragma once

#include "Kadrel/Views/MotionContext.h"
#include "Platform/Motion/Animator.h"

#include <QPointer>
#include <QWidget>

namespace ToolKit {
class FrostDropZone;
class FrostLabel;
class FrostButton;
class FrostNoticePill;
}

namespace Kadrel {

class AppModel;
class PreviewPicture;

// The left of the framer: the framed preview with its size line, or before
// anything is loaded a drop zone with ways to open or paste a screenshot; the
// model's notices in a pill near the bottom; an accent outline while a drop
// hovers over a preview.
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr double noticeSeconds = 0.18;
    static constexpr double outlineSeconds = 0.15;

    PreviewPane(AppModel* model, const MotionContext& motion, QWidget* parent = nullptr);

    ToolKit::FrostDropZone* dropZone() const { return m_dropZone; }
    PreviewPicture* picture() const { return m_picture; }
    ToolKit::FrostLabel* sizeLine() const { return m_sizeLine; }
    ToolKit::FrostNoticePill* noticePill() const { return m_pill; }
    ToolKit::FrostButton* openButton() const { return m_open; }
    ToolKit::FrostButton* pasteButton() const { return m_paste; }
    double noticeOpacity() const { return m_motion.value(noticeKey); }
    double outlineOpacity() const { return m_motion.value(outlineKey); }
    bool showsPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void placePill();
    void showNoticeOpacity();

    static constexpr int noticeKey = 0;
    static constexpr int outlineKey = 1;

    QPointer<AppModel> m_model;
    QWidget* m_pictureColumn;
    PreviewPicture* m_picture;
    ToolKit::FrostLabel* m_sizeLine;
    ToolKit::FrostDropZone* m_dropZone;
    ToolKit::FrostButton* m_open;
    ToolKit::FrostButton* m_paste;
    ToolKit::FrostNoticePill* m_pill;
    MotionContext m_context;  // keeps a given display link alive
    Platform::Animator m_motion;
};

} // namespace Kadrel
