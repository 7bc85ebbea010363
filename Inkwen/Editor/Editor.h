#pragma once

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Editor/EditorDrag.h"
#include "Inkwen/Editor/ExportJob.h"
#include "Inkwen/Editor/PointerInput.h"
#include "Inkwen/Editor/PointerShape.h"
#include "Inkwen/Editor/TextEditing.h"
#include "Inkwen/Editor/ZoomMode.h"
#include "Inkwen/Export/SaveError.h"
#include "Inkwen/Geometry/CanvasPlacement.h"
#include "Inkwen/Model/Arrangement.h"
#include "Inkwen/Model/Document.h"
#include "Inkwen/Model/EditorTool.h"
#include "Inkwen/Picture/LoadedPicture.h"
#include "Inkwen/Settings/InkwenSettings.h"
#include "Platform/Time/PassingValue.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>

class QMimeData;

namespace Platform {
class Clipboard;
} // namespace Platform

namespace Inkwen {

class EditorPanels;

// The one object behind an annotation editor window: the open picture with
// its marks and history, the tool, the selection, the crop being chosen, the
// text being typed, zoom and scrolling, the remembered styles, the short
// notice and the pointer gesture in progress. The canvas, the views and the
// controller show it and call its operations; none of them changes a mark
// directly. Main thread only; changed() follows every change.
//
// Its operations are spread over files named for what they do: state,
// gestures, typing, commands, styles, opening and export.
class Editor : public QObject {
    Q_OBJECT
public:
    // How long a notice shows.
    static constexpr double noticeSeconds = 2.4;

    explicit Editor(std::shared_ptr<InkwenSettings> settings, Platform::Scheduler* scheduler = nullptr,
                    QObject* parent = nullptr);
    ~Editor() override;

    // ---- State
    const std::optional<Document>& document() const { return m_document; }
    const PictureSource& source() const { return m_source; }
    EditorTool tool() const { return m_tool; }
    std::optional<qint64> selection() const { return m_selection; }
    const std::optional<QRectF>& cropRect() const { return m_cropRect; }
    const std::optional<TextEditing>& editing() const { return m_editing; }
    ZoomMode zoom() const { return m_zoom; }
    QPointF center() const { return m_center; }
    const QHash<MarkKind, MarkStyle>& styles() const { return m_styles; }
    const std::optional<QString>& notice() const { return m_notice.value(); }
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    bool shortcutTaken() const { return m_shortcutTaken; }
    void setShortcutTaken(bool taken);
    QSizeF viewport() const { return m_viewport; }
    bool isDraggingOut() const { return m_draggingOut; }
    void setDraggingOut(bool dragging);
    qint64 cleanRevision() const { return m_cleanRevision; }
    const std::optional<EditorDrag::Gesture>& drag() const { return m_drag; }
    InkwenSettings& settings() const { return *m_settings; }
    const std::shared_ptr<PatchCache>& patches() const { return m_patches; }

    // Asked before a picture with unsaved marks is replaced; answers true
    // unless the controller installs its question.
    void setConfirmReplace(std::function<bool()> confirm);
    // The open and save panels; without them choosing a file does nothing.
    void setPanels(std::shared_ptr<EditorPanels> panels) { m_panels = std::move(panels); }

    std::optional<Mark> selectedMark() const;
    // "shot · 3 marks"; empty with no picture.
    QString status() const;
    MarkStyle style(MarkKind kind) const;
    bool canUndo() const;
    bool canRedo() const;

    void pick(EditorTool tool);
    void undo();
    void redo();
    void setViewport(const QSizeF& size);
    CanvasTransform transform(const QSizeF& viewSize) const;
    void scroll(double dx, double dy);

    // ---- Pointer gestures
    void press(const PointerInput& input);
    void drag(const PointerInput& input);
    void release(const PointerInput& input);
    PointerShape cursor(const QPointF& point, double reach) const;

    // ---- Typing
    void startText(const QPointF& point);
    void reword(const Mark& mark);
    void setEditingText(const QString& text);
    void commitText();

    // ---- Mark commands
    void select(std::optional<qint64> id);
    bool canArrange(Arrangement arrangement) const;
    bool arrange(Arrangement arrangement);
    void duplicateSelection();
    bool deleteSelection();

    // ---- Style controls
    std::optional<MarkKind> styleKind() const;
    MarkStyle shownStyle() const;
    void restyle(const std::function<void(MarkStyle&)>& change);
    void setColor(MarkColor color);
    void setThickness(Thickness thickness);
    void setFilled(bool filled);
    void setBacking(bool backing);
    void setStyle(const MarkStyle& style);
    std::optional<TextSize> shownTextSize() const;
    void setTextSize(TextSize size);

    // ---- Opening pictures and notices
    bool hasUnsavedChanges() const;
    bool open(std::optional<LoadedPicture> picture, const QString& failure);
    bool open(const QUrl& url);
    void chooseFile();
    // A drop of files or picture data; decoded off the main thread. False
    // when refused (nothing usable, or while the picture is dragged out).
    bool drop(const QMimeData& data);
    // Whether a drop of this data would be taken.
    bool acceptsDrop(const QMimeData& data) const;
    void load(const LoadedPicture& picture);
    void closePicture();
    void flash(const QString& text);
    void clearNotice();
    // A press whose notice comes with an answer later (a copy, once the
    // clipboard says): its notice is flashed only while no later press was
    // made, and has its whole time from the answer; whether it was.
    quint64 noticePress() { return m_notice.press(); }
    bool flashAnswer(quint64 press, const QString& text) { return m_notice.answer(press, text); }

    // ---- Crop, zoom, copy and save
    bool applyCrop();
    void escape();
    void nudge(double dx, double dy);
    void settleAfterHistory();
    double scale(const QSizeF& viewSize) const;
    void zoomTo(double factor, std::optional<QPointF> about = std::nullopt);
    void zoomToFit();
    QString zoomPercent() const;
    std::optional<ExportJob> makeExportJob();
    // Renders the picture off the main thread, then puts it on the
    // clipboard without keeping the window waiting for the desktop; the
    // notice says "Copied" only once the clipboard is this program's.
    void copy(Platform::Clipboard& clipboard);
    // The same, rendered on the calling thread (self-tests and tests).
    void copyNow(Platform::Clipboard& clipboard);
    void finishCopy(const std::optional<QMap<QString, QByteArray>>& item, const ExportJob& job,
                    Platform::Clipboard& clipboard, quint64 press);
    std::variant<QUrl, SaveError> save(const QUrl& url, ExportFormat format);
    bool saveAs();
    // Waits for background copies (tests and shutdown).
    void waitForExports();

    // ---- Drag-out file
    struct DragOut {
        QUrl file;
        ExportJob job;
        QImage picture;
    };
    std::optional<DragOut> dragFile(const QString& folder);
    void finishDragOut(const ExportJob& job, bool succeeded);

    // The tool's display name, for notices.
    static QString displayName();

signals:
    void changed();

private:
    void notify() { emit changed(); }
    void toolChanged();
    void startMoving(const Mark& mark, const PointerInput& input);
    std::optional<Mark> markUnder(const QPointF& point, double reach) const;
    QSize pictureSize() const;
    double unit() const;
    void openLoaded(std::optional<LoadedPicture> picture, const QString& failure);

    std::optional<Document> m_document;
    PictureSource m_source;
    EditorTool m_tool = EditorTool::arrow;
    std::optional<qint64> m_selection;
    std::optional<QRectF> m_cropRect;
    std::optional<TextEditing> m_editing;
    ZoomMode m_zoom;
    QPointF m_center;
    QHash<MarkKind, MarkStyle> m_styles;
    bool m_dropTargeted = false;
    bool m_shortcutTaken = false;
    QSizeF m_viewport{760, 560};
    bool m_draggingOut = false;
    std::function<bool()> m_confirmReplace;
    std::shared_ptr<PatchCache> m_patches;
    std::shared_ptr<InkwenSettings> m_settings;
    qint64 m_cleanRevision = 0;
    std::optional<EditorDrag::Gesture> m_drag;
    Platform::Scheduler* m_scheduler;
    Platform::PassingValue<QString> m_notice;
    QThreadPool m_exportQueue;
    std::shared_ptr<EditorPanels> m_panels;
};

} // namespace Inkwen
