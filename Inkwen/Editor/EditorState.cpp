// The editor's state: construction, status, tool choice, undo, viewport and scrolling.
#include "Inkwen/Editor/Editor.h"

#include "Inkwen/Editor/EditorPanels.h"
#include "Inkwen/InkwenTool.h"
#include "Platform/Time/Scheduler.h"

#include <algorithm>

namespace Inkwen {

Editor::Editor(std::shared_ptr<InkwenSettings> settings, Platform::Scheduler* scheduler, QObject* parent)
    : QObject(parent), m_confirmReplace([] { return true; }), m_patches(std::make_shared<PatchCache>()),
      m_settings(std::move(settings)), m_scheduler(scheduler ? scheduler : &Platform::Scheduler::system()),
      m_notice(*m_scheduler, noticeSeconds, [this] { notify(); })
{
    m_styles = m_settings->styles();
    m_tool = m_settings->tool();
    // One worker: background copies are rendered in the order they were asked.
    m_exportQueue.setMaxThreadCount(1);
    m_exportQueue.setObjectName(QStringLiteral("com.tavrel.inkwen.export"));
}

Editor::~Editor()
{
    m_exportQueue.waitForDone();
}

QString Editor::displayName() { return InkwenTool::info().name; }

void Editor::setDropTargeted(bool targeted)
{
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    notify();
}

void Editor::setShortcutTaken(bool taken)
{
    if (m_shortcutTaken == taken)
        return;
    m_shortcutTaken = taken;
    notify();
}

void Editor::setDraggingOut(bool dragging)
{
    if (m_draggingOut == dragging)
        return;
    m_draggingOut = dragging;
    notify();
}

void Editor::setConfirmReplace(std::function<bool()> confirm)
{
    m_confirmReplace = confirm ? std::move(confirm) : [] { return true; };
}

std::optional<Mark> Editor::selectedMark() const
{
    if (!m_selection || !m_document)
        return std::nullopt;
    return m_document->sheet().mark(*m_selection);
}

QString Editor::status() const
{
    if (!m_document)
        return {};
    const QString name = m_source.name.value_or(QStringLiteral("Pasted picture"));
    const qsizetype count = m_document->sheet().marks.size();
    const QString marks = count == 0   ? QStringLiteral("no marks yet")
                          : count == 1 ? QStringLiteral("1 mark")
                                       : QStringLiteral("%1 marks").arg(count);
    return name + QStringLiteral(" · ") + marks;
}

MarkStyle Editor::style(MarkKind kind) const { return m_styles.value(kind, MarkStyle::standard(kind)); }

bool Editor::canUndo() const { return m_document && m_document->canUndo(); }
bool Editor::canRedo() const { return m_document && m_document->canRedo(); }

QSize Editor::pictureSize() const { return m_document ? m_document->sheet().picture.pixelSize() : QSize(); }
double Editor::unit() const { return m_document ? m_document->sheet().picture.unit : 1.0; }

void Editor::pick(EditorTool tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    toolChanged();
    notify();
}

void Editor::toolChanged()
{
    commitText();
    m_drag.reset();
    if (m_document)
        m_document->cancelGesture();
    if (m_tool != EditorTool::select)
        m_selection.reset();
    if (m_tool != EditorTool::crop) {
        m_cropRect.reset();
        m_settings->setTool(m_tool);
    }
}

void Editor::undo()
{
    commitText();
    if (m_document && m_document->undo())
        settleAfterHistory();
    notify();
}

void Editor::redo()
{
    commitText();
    if (m_document && m_document->redo())
        settleAfterHistory();
    notify();
}

void Editor::setViewport(const QSizeF& size)
{
    if (size == m_viewport)
        return;
    m_viewport = size;
    notify();
}

CanvasTransform Editor::transform(const QSizeF& viewSize) const
{
    if (!m_document)
        return {};
    return CanvasPlacement::transform(scale(viewSize), unit(), pictureSize(), viewSize, m_center);
}

void Editor::scroll(double dx, double dy)
{
    if (!m_document)
        return;
    const QSize picture = pictureSize();
    const double s = CanvasPlacement::scale(scale(m_viewport), unit());
    const double safe = std::max(s, 0.0001);
    const auto axis = [&](double center, double extent, double view, double delta) {
        const double m = (view / 2 - CanvasPlacement::margin) / safe;
        if (m > 0 && 2 * m < extent) {
            const double kept = std::min(extent - m, std::max(center, m));
            return std::clamp(kept - delta / safe, m, extent - m);
        }
        return extent / 2;
    };
    m_center = QPointF(axis(m_center.x(), picture.width(), m_viewport.width(), dx),
                       axis(m_center.y(), picture.height(), m_viewport.height(), dy));
    notify();
}

} // namespace Inkwen
