#pragma once

#include "Platform/Drawing/PaintedText.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class QMimeData;
class QPainter;
class QPaintDevice;

namespace Catch {

class IslandTime;
class NotchModel;
struct NotchResult;

// The island's face once a job has finished: the result's picture (which can
// be dragged out to wherever the file is going), its title, the summary in
// teal (coral when the job failed) and a third line, and for a result that
// made files the buttons "Show" and "Undo". A band of light sweeps across it
// once as it comes in.
struct DoneFace {
    enum class Button { show, undo };

    struct Layout {
        QRectF face;
        QRectF thumb;
        QRectF title;
        QRectF summary;
        QRectF third;
        std::optional<QRectF> show;
        std::optional<QRectF> undo;
        // Where the face lays its texts, whole: names cut by design.
        QList<Platform::PaintedText> texts;
    };
    static Layout layout(const NotchModel& model, const QPaintDevice* device);

    // The third line: nothing without a result; the detail of a failed
    // result or of one that made no files; otherwise an invitation to drag.
    static QString thirdLine(const std::optional<NotchResult>& result);
    // Whether the result has the two buttons: it made files and did not fail.
    static bool hasButtons(const std::optional<NotchResult>& result);
    // What dragging the picture out carries: the result's first file while it
    // is there to be offered, otherwise nothing.
    static QMimeData* dragData(const NotchModel& model);

    // How far the face has come in (the picture grows from 40 %) and the
    // glint's sweep, both 0 to 1; live they start at 0 with every new face.
    static double appeared(const NotchModel& model, IslandTime& time);
    static double glint(IslandTime& time);
    static bool showsGlint(const NotchModel& model, const IslandTime& time);

    static void paint(QPainter& painter, const NotchModel& model, const Layout& layout, IslandTime& time,
                      std::optional<Button> hovering = std::nullopt);
};

} // namespace Catch
