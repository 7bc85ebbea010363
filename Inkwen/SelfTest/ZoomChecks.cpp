/*
 * Drives one editor through a long run of zooms, scrolls and edits and records a check after each
 * stage. The stages share that editor, so each begins from the zoom and position the one before
 * left behind, and moving or dropping one changes what later ones see. Expected numbers follow
 * from a 1600 × 1000 pixel picture at 2×, the size of the well and a margin of 24 on each side.
 * Positions are read back through the editor's transform, which maps picture pixels to the well.
 */
#include "Inkwen/SelfTest/ZoomChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/Settings/MemoryStore.h"

#include <cmath>

namespace Inkwen::SelfTest {
namespace {

bool near(double a, double b, double tolerance = 1e-9) { return std::abs(a - b) <= tolerance; }

// The middle of a W × H pixel picture at the middle of the well.
bool centred(const Editor& e, double width, double height)
{
    const CanvasTransform t = e.transform(e.viewport());
    return near(t.originX + width / 2 * t.scale, e.viewport().width() / 2) &&
           near(t.originY + height / 2 * t.scale, e.viewport().height() / 2);
}

// Both steps start from the scale now shown, not from the zoom mode, so they also work from a
// fitted picture: 0.9175 steps up to 1.
void zoomIn(Editor& e) { e.zoomTo(CanvasPlacement::zoomStepAbove(e.scale(e.viewport()))); }
void zoomOut(Editor& e) { e.zoomTo(CanvasPlacement::zoomStepBelow(e.scale(e.viewport()))); }
void pinch(Editor& e, double by, std::optional<QPointF> about = std::nullopt) { e.zoomTo(e.scale(e.viewport()) * by, about); }

// The stroke is five points at quarter steps: from (100, 100) to (300, 200) it passes (150, 125),
// (200, 150) and (250, 175).
void drawWith(Editor& e, EditorTool tool, QPointF from, QPointF to)
{
    if (e.tool() != tool)
        e.pick(tool);
    QList<QPointF> points{from};
    for (int q = 1; q <= 4; ++q)
        points.append(from + (to - from) * (q / 4.0));
    dragStroke(e, points);
}

} // namespace

void zoomChecks(CheckRecorder& r)
{
    const auto picture = greyPicture(1600, 1000);
    if (!picture) {
        r.check(QStringLiteral("zoom: the test picture can be made"), false);
        return;
    }
    auto made = makeTestEditor(picture->image, 2);
    Editor& e = *made;
    e.setViewport(QSizeF(782, 560));

    // The tighter side decides the fit: (782 − 48) / 1600 = 0.45875 against (560 − 48) / 1000 =
    // 0.512. Doubled for the 2× picture, that is 0.9175, shown as 92%.
    r.check(QStringLiteral("zoom: a picture opens fitted to the window"),
            e.zoom() == ZoomMode::fitted() && e.zoomPercent() == u"92%" && near(e.scale(e.viewport()), 0.9175, 0.0001));
    zoomIn(e);
    r.check(QStringLiteral("zoom: zooming in from fit goes to 100%"), e.zoom() == ZoomMode::fixed(1) && e.zoomPercent() == u"100%");
    zoomIn(e);
    zoomIn(e);
    r.check(QStringLiteral("zoom: …then 150% and 200%"), e.zoom() == ZoomMode::fixed(2) && e.zoomPercent() == u"200%");
    zoomOut(e);
    zoomOut(e);
    zoomOut(e);
    r.check(QStringLiteral("zoom: zooming out steps back down through 100% to 67%"),
            e.zoom() == ZoomMode::fixed(0.67) && e.zoomPercent() == u"67%");
    e.zoomTo(1);
    r.check(QStringLiteral("zoom: 100% shows a 2× picture at its point size"),
            e.zoom() == ZoomMode::fixed(1) && e.transform(e.viewport()).scale == 0.5);
    e.zoomToFit();
    // The narrower well gives (448 − 48) / 1600 = 0.25, doubled to 50%.
    e.setViewport(QSizeF(448, 560));
    r.check(QStringLiteral("zoom: fit follows the window as it changes size"), e.zoom() == ZoomMode::fitted() && e.zoomPercent() == u"50%");

    pinch(e, 1.2);
    r.check(QStringLiteral("zoom: a pinch zooms by the pinch"), e.zoom() == ZoomMode::fixed(0.5 * 1.2));
    // From 0.6 this asks for 600 and is held at 8; the next pinch asks for 0.00008 and is held at
    // 0.1.
    pinch(e, 1000);
    const ZoomMode widest = e.zoom();
    pinch(e, 0.00001);
    r.check(QStringLiteral("zoom: …and stops at 800% and 10%"), widest == ZoomMode::fixed(8) && e.zoom() == ZoomMode::fixed(0.1));

    e.setViewport(QSizeF(782, 560));
    e.zoomToFit();
    e.scroll(300, -200);
    r.check(QStringLiteral("zoom: a picture that fits can't be scrolled away from the middle"), centred(e, 1600, 1000));
    // 200% of a 2× picture is one view unit for each pixel, so the picture now overflows the well
    // and can be scrolled.
    e.zoomTo(2);
    r.check(QStringLiteral("zoom: zooming in keeps the middle of the picture in the middle of the well"), centred(e, 1600, 1000));
    e.scroll(-100, 50);
    {
        // The middle starts at (391, 280) and moves by (−100, 50) to (291, 330). The centre in
        // picture pixels goes the other way, from (800, 500) to (900, 450).
        const CanvasTransform t = e.transform(e.viewport());
        r.check(QStringLiteral("zoom: scrolling moves the picture by what was scrolled"),
                near(t.originX + 800 * t.scale, 291) && near(t.originY + 500 * t.scale, 330) && e.center() == QPointF(900, 450));
    }
    e.scroll(90000, 90000);
    {
        const CanvasTransform t = e.transform(e.viewport());
        r.check(QStringLiteral("zoom: …and stops with the picture's corner a margin inside the well's"),
                near(t.originX, 24) && near(t.originY, 24));
    }
    e.scroll(-90000, -90000);
    {
        // The far margins lie at 782 − 24 = 758 and 560 − 24 = 536.
        const CanvasTransform t = e.transform(e.viewport());
        r.check(QStringLiteral("zoom: …at the far corner too"),
                near(t.originX + 1600 * t.scale, 758) && near(t.originY + 1000 * t.scale, 536));
    }
    // At a scale of 0.335 the picture is 536 × 335 and fits the well, so centring wins over the
    // point given.
    e.zoomTo(0.67, QPointF(600, 400));
    r.check(QStringLiteral("zoom: zoomed back out to where it fits, it is centred again"), centred(e, 1600, 1000));
    e.zoomTo(2);
    // Kept from before the pinch, so the picture point under (500, 300) can be worked out and
    // looked for at the same place afterwards.
    const CanvasTransform before = e.transform(e.viewport());
    e.zoomTo(e.scale(e.viewport()) * 1.5, QPointF(500, 300));
    {
        const CanvasTransform after = e.transform(e.viewport());
        r.check(QStringLiteral("zoom: a pinch zooms about the pointer"),
                e.zoom() == ZoomMode::fixed(3) &&
                    near(after.originX + (500 - before.originX) / before.scale * after.scale, 500, 0.0001) &&
                    near(after.originY + (300 - before.originY) / before.scale * after.scale, 300, 0.0001));
    }

    drawWith(e, EditorTool::rectangle, {100, 100}, {300, 200});
    drawWith(e, EditorTool::crop, {0, 0}, {400, 300});
    e.applyCrop();
    {
        // The crop leaves 400 × 300 pixels, whose middle (200, 150) belongs at the middle of the
        // well.
        const CanvasTransform t = e.transform(e.viewport());
        r.check(QStringLiteral("zoom: after a crop the smaller picture is fitted and centred"),
                e.zoom() == ZoomMode::fitted() && near(t.originX + 200 * t.scale, 391) && near(t.originY + 150 * t.scale, 280));
    }
    e.zoomTo(8);
    e.scroll(-90000, -90000);
    // At 800% the restored picture is 6400 × 4000 in the well, so it has to reach the margins on
    // all four sides.
    e.undo();
    {
        const CanvasTransform t = e.transform(e.viewport());
        r.check(QStringLiteral("zoom: undoing the crop while zoomed in leaves the picture somewhere it can be seen"),
                t.originX <= 24 && t.originX + 1600 * t.scale >= 758 && t.originY <= 24 && t.originY + 1000 * t.scale >= 536);
    }
    if (const auto small = greyPicture(200, 100))
        e.load(LoadedPicture{*small, PictureSource{QStringLiteral("Test"), std::nullopt}});
    r.check(QStringLiteral("zoom: a newly opened picture is fitted again, and a small one is not enlarged"),
            e.zoom() == ZoomMode::fitted() && e.zoomPercent() == u"100%" && e.center() == QPointF(100, 50));
    const Editor empty(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    r.check(QStringLiteral("zoom: with no picture the zoom is 100%"), empty.zoomPercent() == u"100%");
}

} // namespace Inkwen::SelfTest
