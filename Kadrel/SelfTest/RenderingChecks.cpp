/*
 * Renders the test shots with the fixtures' settings and compares sizes and single pixels with
 * values worked out by hand. Each function covers one feature and records its results in the
 * shared CheckLog, and run() calls them one after another. The probe coordinates rest on an 800 ×
 * 500 picture of four quadrants split at x = 400 and y = 250, and on a 63 px margin once padding
 * is on. A change to the fixtures or to the layout's rounding therefore moves the expected numbers
 * here too.
 */
#include "Kadrel/SelfTest/RenderingChecks.h"

#include "Kadrel/Engine/GradientPreset.h"
#include "Kadrel/Engine/Render.h"
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/SelfTest/Notation.h"
#include "Kadrel/SelfTest/SelfTestFixtures.h"
#include "Platform/Time/ProcessorClock.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace Kadrel {
namespace {

using F = SelfTestFixtures;
using N = Notation;

// Guards the callers against reading an empty result. A render that worked adds no line to the
// log, while an empty one is recorded as a failed check under the given name and the caller skips
// its probes.
bool renders(CheckLog& log, const std::optional<F::Framed>& result, const QString& name)
{
    if (result)
        return true;
    log.check(name, false, [] { return QStringLiteral("render returned nil"); });
    return false;
}

void bare(CheckLog& log, const Shot& one)
{
    const auto r = F::framed(one, F::bare());
    if (!renders(log, r, QStringLiteral("renders with everything off")))
        return;
    log.check(QStringLiteral("with everything off the output is the screenshot's size (800 × 500)"),
              r->image.size() == QSize(800, 500), [&] { return N::size(r->image.size()); });
    // The quadrants meet between (399, 249) and (400, 250), so these are the last red and the
    // first yellow pixel. Tolerance 0 at that seam fails as soon as the picture is shifted,
    // blended or resampled.
    const bool exact = F::close(r->at(0, 0), F::topLeft(), 0) && F::close(r->at(799, 0), F::topRight(), 0) &&
                       F::close(r->at(0, 499), F::bottomLeft(), 0) && F::close(r->at(799, 499), F::bottomRight(), 0) &&
                       F::close(r->at(399, 249), F::topLeft(), 0) && F::close(r->at(400, 250), F::bottomRight(), 0);
    log.check(QStringLiteral("with everything off the pixels are copied exactly, square corners included"), exact,
              [&] { return QStringLiteral("corner ") + N::pixel(r->at(0, 0)) + QStringLiteral(", centre ") + N::pixel(r->at(399, 249)); });
}

void rounded(CheckLog& log, const Shot& one, const Shot& hiDpi)
{
    const auto r = F::framed(one, F::rounded());
    if (renders(log, r, QStringLiteral("renders rounded corners"))) {
        const QList<F::Pixel> corners = {r->at(0, 0), r->at(799, 0), r->at(0, 499), r->at(799, 499)};
        bool clear = true;
        // Only alpha is compared, because the colour bytes of a fully transparent pixel do not
        // show.
        for (const F::Pixel& p : corners)
            clear = clear && p[3] == 0;
        log.check(QStringLiteral("no background: all four corners are fully transparent"), clear,
                  [&] { return N::pixels(corners); });
        // The arc's centre is (40, 40). The middle of pixel (8, 8) is 31.5 px away on each axis,
        // about 44.5 px along the diagonal, which is more than the radius of 40.
        log.check(QStringLiteral("40 pt corner: a pixel just outside the arc is transparent"), r->at(8, 8)[3] == 0,
                  [&] { return N::pixel(r->at(8, 8)); });
        // Here the distance is 25.5 px on each axis, about 36 px along the diagonal, so the pixel
        // lies inside the arc and clear of its smoothed edge.
        log.check(QStringLiteral("40 pt corner: a pixel just inside the arc is the screenshot"),
                  F::close(r->at(14, 14), F::topLeft(), 2), [&] { return N::pixel(r->at(14, 14)); });
        // The same two probes counted from the last pixel (799, 499): 799 - 8 = 791 and 499 - 8 =
        // 491, then 799 - 14 = 785 and 499 - 14 = 485.
        log.check(QStringLiteral("40 pt corner: the same holds bottom-right"),
                  r->at(791, 491)[3] == 0 && F::close(r->at(785, 485), F::bottomRight(), 2),
                  [&] { return N::pixel(r->at(791, 491)) + u' ' + N::pixel(r->at(785, 485)); });
        // x = 400 is the first column of the green half and y = 250 the first row of the blue
        // half, hence those two colours.
        log.check(QStringLiteral("straight edges between the corners stay opaque"),
                  F::close(r->at(400, 0), F::topRight(), 2) && F::close(r->at(0, 250), F::bottomLeft(), 2),
                  [&] { return N::pixel(r->at(400, 0)) + u' ' + N::pixel(r->at(0, 250)); });
    }
    // The picture has the same 800 × 500 pixels, but with 2 px to the point the radius is 80 px.
    // Pixel (16, 16) is then about 90 px from the arc's centre and (28, 28) about 73 px, one on
    // each side of the edge.
    if (const auto big = F::framed(hiDpi, F::rounded()))
        log.check(QStringLiteral("on a HiDPI screenshot the corner radius doubles in pixels"),
                  big->at(16, 16)[3] == 0 && F::close(big->at(28, 28), F::topLeft(), 2),
                  [&] { return N::pixel(big->at(16, 16)) + u' ' + N::pixel(big->at(28, 28)); });
}

void padded(CheckLog& log, const Shot& one)
{
    const auto r = F::framed(one, F::padded());
    if (!renders(log, r, QStringLiteral("renders with padding")))
        return;
    // The margin counts twice on each axis: 800 + 2 × 63 = 926 and 500 + 2 × 63 = 626.
    log.check(QStringLiteral("10% padding adds 63 px on every side (926 × 626)"),
              r->image.size() == QSize(926, 626) && r->layout.card.topLeft() == QPointF(63, 63),
              [&] { return N::size(r->image.size()) + QStringLiteral(", card at ") + N::point(r->layout.card.topLeft()); });
    log.check(QStringLiteral("solid background: the canvas corner is the chosen colour, opaque"),
              F::close(r->at(0, 0), F::navy(), 2), [&] { return N::pixel(r->at(0, 0)); });
    // These are the corner probes of rounded() moved by the card's origin: 63 + 8 = 71 lies
    // outside the arc and 63 + 14 = 77 inside it.
    log.check(QStringLiteral("solid background shows through the rounded corner of the screenshot"),
              F::close(r->at(71, 71), F::navy(), 2) && F::close(r->at(77, 77), F::topLeft(), 2),
              [&] { return N::pixel(r->at(71, 71)) + u' ' + N::pixel(r->at(77, 77)); });
    // Row 62 is the last one above the card and row 63 its first. Column 463 is 63 + 400, where
    // the green half begins, far from the rounded corners. The background has tolerance 0, so even
    // a faint shadow would fail.
    log.check(QStringLiteral("with shadow off the background right beside the screenshot is untouched"),
              F::close(r->at(463, 62), F::navy(), 0) && F::close(r->at(463, 63), F::topRight(), 2),
              [&] { return N::pixel(r->at(463, 62)); });
}

void shapes(CheckLog& log, const Shot& one)
{
    // Going through the whole list means that a new aspect is tested without a change here.
    for (AspectChoice aspect : AspectChoices::all()) {
        FrameSettings settings = F::padded();
        settings.aspect = aspect;
        const QString label = AspectChoices::label(aspect);
        const auto r = F::framed(one, settings);
        if (!renders(log, r, QStringLiteral("aspect ") + label + QStringLiteral(" renders")))
            continue;
        const int w = r->image.width();
        const int h = r->image.height();
        bool ok = QSizeF(w, h) == r->layout.canvas;
        // A fixed ratio may only grow the 926 × 626 canvas, and on one axis only, so nothing is
        // cropped. Square keeps the width and becomes 926 × 926, while 16:9 keeps the height of
        // 626 and widens to about 1113. Whole pixels cannot meet every ratio exactly, so the width
        // may be off by one.
        if (const auto ratio = AspectChoices::ratio(aspect))
            ok = ok && w >= 926 && h >= 626 && (w == 926 || h == 626) && std::abs(w - h * *ratio) <= 1;
        else
            ok = ok && w == 926 && h == 626;
        const QPointF mid = r->layout.card.center();
        // An odd amount of spare room cannot be split evenly in whole pixels, so the centre may be
        // off by up to one.
        ok = ok && std::abs(mid.x() - w / 2.0) <= 1 && std::abs(mid.y() - h / 2.0) <= 1;
        // With no inset or title bar the card's centre is also the picture's, and 100 px up and to
        // the left of it is in the red quadrant.
        ok = ok && F::close(r->at(int(mid.x()) - 100, int(mid.y()) - 100), F::topLeft(), 2);
        log.check(QStringLiteral("aspect %1: %2 × %3, screenshot centred and uncropped").arg(label).arg(w).arg(h), ok,
                  [&] { return QStringLiteral("card ") + N::rect(r->layout.card); });
    }
}

void titleBar(CheckLog& log, const Shot& hiDpi)
{
    const auto r = F::framed(hiDpi, F::titleBar());
    if (!renders(log, r, QStringLiteral("renders the title bar")))
        return;
    // The remaining probes are counted from the card's corner, so they follow the card if the
    // margin changes. The expected height of 690 below does not.
    const int cx = int(r->layout.card.x());
    const int cy = int(r->layout.card.y());
    // 690 is the padded height of 626 plus the bar's 64 px. The card includes the bar, so the
    // picture starts 64 px below the card's top.
    log.check(QStringLiteral("title bar adds 32 pt (64 px at 2×) above the screenshot"),
              r->image.height() == 690 && r->layout.image.y() - r->layout.card.y() == 64,
              [&] { return QString::number(r->image.height()); });
    // y + 32 is halfway down the 64 px bar. The button centres are 40 px apart, which is 20 pt at
    // 2×.
    const QList<F::Pixel> buttons = {r->at(cx + 40, cy + 32), r->at(cx + 80, cy + 32), r->at(cx + 120, cy + 32)};
    const RGBA colours[] = {RGBA::fromHex(QStringLiteral("#FF5F57")), RGBA::fromHex(QStringLiteral("#FEBC2E")),
                            RGBA::fromHex(QStringLiteral("#28C840"))};
    log.check(QStringLiteral("title bar has red, yellow and green buttons in their usual places"),
              F::close(buttons[0], colours[0], 2) && F::close(buttons[1], colours[1], 2) && F::close(buttons[2], colours[2], 2),
              [&] { return N::pixels(buttons); });
    // x + 400 is well to the right of the last button at x + 120, so the probe meets only the
    // bar's own fill.
    log.check(QStringLiteral("title bar takes the colour of the screenshot's top edge"),
              F::close(r->at(cx + 400, cy + 32), hiDpi.topColor, 2),
              [&] { return N::pixel(r->at(cx + 400, cy + 32)) + QStringLiteral(" vs ") + N::rgba(hiDpi.topColor); });
    // The first probe is on the picture's top row, in the red half. The second is on its last row,
    // 499 further down, in the yellow half.
    log.check(QStringLiteral("the screenshot starts directly under the title bar"),
              F::close(r->at(cx + 200, cy + 64), F::topLeft(), 2) &&
                  F::close(r->at(cx + 600, cy + 64 + 499), F::bottomRight(), 2),
              [&] { return N::pixel(r->at(cx + 200, cy + 64)); });
}

void shadow(CheckLog& log, const Shot& one)
{
    if (const auto r = F::framed(one, F::shadowed())) {
        // The card covers rows 63 to 562. Row 569 is the seventh below it and row 57 the sixth
        // above it, so the upper probe is slightly nearer to the card and must still be the
        // lighter one.
        const F::Pixel below = r->at(463, 569);
        const F::Pixel above = r->at(463, 57);
        // The background is white, so a red byte under 225 means at least 31 levels of darkening.
        // Alpha must stay 255, because the shadow falls on an opaque canvas.
        log.check(QStringLiteral("full shadow darkens the background below the screenshot"), below[0] < 225 && below[3] == 255,
                  [&] { return N::pixel(below); });
        log.check(QStringLiteral("the shadow falls downwards (darker below than above)"), below[0] < above[0],
                  [&] { return QStringLiteral("below ") + N::pixel(below) + QStringLiteral(" above ") + N::pixel(above); });
        // (263, 188) is (200, 125) within the picture, the middle of the red quadrant. presets()
        // and blurred() use the same spot to see that the picture stays on top unchanged.
        log.check(QStringLiteral("the shadow never tints the screenshot itself"), F::close(r->at(263, 188), F::topLeft(), 0),
                  [&] { return N::pixel(r->at(263, 188)); });
    }
    // The same settings and the same pixel with only the shadow switched off, which ties the
    // darkening above to the shadow.
    FrameSettings off = F::shadowed();
    off.shadow = 0;
    if (const auto r = F::framed(one, off))
        log.check(QStringLiteral("shadow at 0 leaves the background clean"), F::close(r->at(463, 569), F::white(), 0),
                  [&] { return N::pixel(r->at(463, 569)); });
    // With nothing behind it the shadow has to carry its own alpha. Neither 0 (no shadow) nor 255
    // (solid) would do at the probe, and the far corner must stay fully clear.
    if (const auto r = F::framed(one, F::seeThrough())) {
        const F::Pixel p = r->at(463, 569);
        log.check(QStringLiteral("no background + shadow: the shadow is semi-transparent, the far corner clear"),
                  p[3] >= 1 && p[3] <= 254 && r->at(0, 0)[3] == 0, [&] { return N::pixel(p); });
    }
}

void insetAndBorder(CheckLog& log, const Shot& one)
{
    if (const auto r = F::framed(one, F::inset())) {
        // The inset counts on both sides: 926 + 2 × 20 = 966 and 626 + 2 × 20 = 666.
        log.check(QStringLiteral("a 20 pt inset grows the canvas by 40 px each way"), r->image.size() == QSize(966, 666),
                  [&] { return N::size(r->image.size()); });
        // The left strip of the inset covers columns 63 to 82, so column 73 is in its middle, and
        // 333 is half the canvas height.
        log.check(QStringLiteral("the inset is filled with the screenshot's edge colour"),
                  F::close(r->at(73, 333), one.edgeColor, 2),
                  [&] { return N::pixel(r->at(73, 333)) + QStringLiteral(" vs ") + N::rgba(one.edgeColor); });
        // The picture now starts at 63 + 20 = 83 and ends at 83 + 799 = 882 and 83 + 499 = 582.
        // Probing both ends shows that it kept its size.
        log.check(QStringLiteral("the screenshot sits inside the inset"),
                  F::close(r->at(83, 83), F::topLeft(), 2) && F::close(r->at(882, 582), F::bottomRight(), 2),
                  [&] { return N::pixel(r->at(83, 83)); });
    }
    if (const auto r = F::framed(one, F::bordered())) {
        // Column 64 is the second of the picture's left edge, inside the 4 px border that covers
        // columns 63 to 66.
        const F::Pixel edge = r->at(64, 163);
        // The red quadrant is (220, 50, 47), so 231 and 121 can be reached only by lightening it.
        // Column 69 is past the border and must be untouched, and the width of 926 shows that the
        // border lies over the picture and does not enlarge the card.
        log.check(QStringLiteral("a light border lightens the screenshot's outer 4 px only"),
                  edge[0] >= 231 && edge[1] >= 121 && F::close(r->at(69, 163), F::topLeft(), 0) && r->image.width() == 926,
                  [&] { return QStringLiteral("edge ") + N::pixel(edge) + QStringLiteral(" inside ") + N::pixel(r->at(69, 163)); });
    }
    FrameSettings dark = F::bordered();
    dark.borderDark = true;
    if (const auto r = F::framed(one, dark)) {
        const F::Pixel edge = r->at(64, 163);
        // The lower limit rules out solid black and the upper one an edge that has hardly changed
        // from its red of 220.
        log.check(QStringLiteral("a dark border darkens it instead"), edge[0] >= 61 && edge[0] <= 149,
                  [&] { return N::pixel(edge); });
    }
}

void presets(CheckLog& log, const Shot& one)
{
    const auto& all = GradientPreset::all();
    // A set drops duplicates, so 12 entries in both the list and the set mean that no two presets
    // share an id.
    QSet<QString> ids;
    bool linear = false;
    bool mesh = false;
    for (const GradientPreset& preset : all) {
        ids.insert(preset.id);
        linear = linear || preset.kind == GradientPreset::Kind::linear;
        mesh = mesh || preset.kind == GradientPreset::Kind::mesh;
    }
    log.check(QStringLiteral("there are 12 gradient presets, linear and mesh"), all.size() == 12 && ids.size() == 12 && linear && mesh);

    QStringList entries;
    for (const GradientPreset& preset : all) {
        FrameSettings settings = F::padded();
        settings.backgroundKind = BackgroundKind::gradient;
        settings.gradientID = preset.id;
        const auto r = F::framed(one, settings);
        if (!r) {
            // A preset that fails is noted and the loop goes on, so the single check at the end
            // names each preset at fault.
            entries << preset.id + QStringLiteral(": nil");
            continue;
        }
        const int w = r->image.width();
        const int h = r->image.height();
        // Four corners and a point in the top margin, where row 20 is above the card's first row
        // of 63. All five show background only.
        const QList<F::Pixel> probes = {r->at(0, 0), r->at(w - 1, 0), r->at(0, h - 1), r->at(w - 1, h - 1), r->at(w / 2, 20)};
        bool opaque = true;
        QSet<quint32> colours;
        for (const F::Pixel& p : probes) {
            opaque = opaque && p[3] == 255;
            // Packs red, green and blue into one number so that the set counts distinct colours.
            // Five probes must show at least three, which a flat fill cannot do.
            colours.insert(quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2]);
        }
        if (!opaque || colours.size() < 3 || !F::close(r->at(263, 188), F::topLeft(), 0))
            entries << preset.id + QStringLiteral(": ") + N::pixels(probes);
    }
    log.check(QStringLiteral("every gradient fills the whole canvas, opaque, with the screenshot on top"), entries.isEmpty(),
              [&] { return entries.join(QStringLiteral("; ")); });
}

void blurred(CheckLog& log, const Shot& one)
{
    FrameSettings settings = F::padded();
    settings.backgroundKind = BackgroundKind::blur;
    const auto r = F::framed(one, settings);
    if (!renders(log, r, QStringLiteral("renders the blurred background")))
        return;
    const int w = r->image.width();
    const int h = r->image.height();
    const QList<F::Pixel> corners = {r->at(0, 0), r->at(w - 1, 0), r->at(0, h - 1), r->at(w - 1, h - 1)};
    bool ok = true;
    for (const F::Pixel& p : corners)
        ok = ok && p[3] == 255;
    // The order is top left, top right, bottom left, bottom right. Blurring mixes the colours, so
    // only the stronger channel is compared: red over blue for the red and yellow corners, blue
    // over red for the blue one.
    ok = ok && corners[0][2] < corners[0][0] && corners[3][2] < corners[3][0] && corners[2][0] < corners[2][2];
    ok = ok && F::close(r->at(263, 188), F::topLeft(), 0);
    log.check(QStringLiteral("blurred background is opaque and carries the screenshot's colours"), ok,
              [&] { return N::pixels(corners); });
}

void preview(CheckLog& log, const Shot& hiDpi)
{
    const QImage full = render(hiDpi, F::titleBar(), 0, true);
    // 300 caps the longest side, while the 0 in the call above asks for full size.
    const QImage small = render(hiDpi, F::titleBar(), 300, false);
    // Pixels are read only from a picture that exists, so a failed render ends in the check below.
    const auto px = small.isNull() ? std::nullopt : Pixels::of(small);
    if (full.isNull() || !px) {
        log.check(QStringLiteral("renders a preview"), false, [] { return QStringLiteral("render returned nil"); });
        return;
    }
    // Both sizes are rounded to whole pixels, so the two shapes can differ slightly; 0.01 allows
    // for that.
    const double ratio = double(small.width()) / small.height();
    const double fullRatio = double(full.width()) / full.height();
    const bool ok = std::max(small.width(), small.height()) == 300 && std::abs(ratio - fullRatio) < 0.01 &&
                    F::close(px->pixel(0, 0), F::navy(), 2) &&
                    F::close(px->pixel(small.width() / 2 - 40, small.height() / 2 - 20), F::topLeft(), 3);
    log.check(QStringLiteral("the preview is the same picture scaled down (longest side 300 px)"), ok,
              [&] { return N::size(small.size()); });
}

void fiveK(CheckLog& log)
{
    const QImage picture = F::testPicture(5120, 2880);
    if (picture.isNull())
        return;
    const Shot shot = Shot::fromImage(picture, std::nullopt, 2);
    // Each time is the processor time of the work (Qt spreads scaling and
    // conversions over its pool, so the whole process's), which a busy
    // machine does not stretch as it stretches the wall clock.
    using Platform::ProcessorClock;
    ProcessorClock clock(ProcessorClock::Scope::process);
    const QImage full = render(shot, F::fiveK(), 0, true);
    const double renderSeconds = clock.seconds();
    // The picture gains 5734 - 5120 = 614 px in width and 3558 - 2880 = 678 px in height. The 64
    // px between the two are the title bar, 32 pt at 2×. The check needs both the size and the
    // time limit.
    log.check(QStringLiteral("a 5K screenshot exports at full size, 5734 × 3558 (rendered in %1 s)")
                  .arg(renderSeconds, 0, 'f', 2),
              full.size() == QSize(5734, 3558) && ProcessorClock::within(renderSeconds, 5),
              [&] { return N::size(full.isNull() ? QSize(0, 0) : full.size()); });
    // Encoding needs the full picture, so neither the PNG nor the live preview is timed without
    // it.
    if (full.isNull())
        return;
    // Starting again here keeps the rendering time out of the PNG figure.
    clock.restart();
    const auto png = Exporter::data(full, ExportFormat::png, 2);
    const double pngSeconds = clock.seconds();
    // Bytes to megabytes of 1024 × 1024. A failed encoding shows as 0 here and fails the check
    // through has_value().
    const double megabytes = png ? png->size() / 1048576.0 : 0;
    log.check(QStringLiteral("…and encodes to PNG (%1 MB in %2 s)").arg(megabytes, 0, 'f', 1).arg(pngSeconds, 0, 'f', 2),
              png.has_value() && ProcessorClock::within(pngSeconds, 10));
    // A live preview draws frame after frame: its time is that of a frame
    // once it runs, the best of a few, not the first frame's cold start.
    QImage live;
    double previewSeconds = 0;
    for (int frame = 0; frame < 3; ++frame) {
        clock.restart();
        live = render(shot, F::fiveK(), 1800, false);
        const double seconds = clock.seconds();
        // The first frame sets the value, because the starting 0 would otherwise win each
        // comparison.
        previewSeconds = frame == 0 ? seconds : std::min(previewSeconds, seconds);
    }
    // The limit is in seconds while the text shows milliseconds. The size is that of the last
    // frame drawn.
    log.check(QStringLiteral("…while its live preview takes %1 ms per frame").arg(previewSeconds * 1000, 0, 'f', 0),
              ProcessorClock::within(previewSeconds, 1) && std::max(live.width(), live.height()) == 1800);
}

} // namespace

// Both shots must hold the 800 × 500 test picture, `one` at 1 px to the point and `hiDpi` at 2.
// fiveK() draws a larger picture of its own.
void RenderingChecks::run(CheckLog& log, const Shot& one, const Shot& hiDpi)
{
    bare(log, one);
    rounded(log, one, hiDpi);
    padded(log, one);
    shapes(log, one);
    titleBar(log, hiDpi);
    shadow(log, one);
    insetAndBorder(log, one);
    presets(log, one);
    blurred(log, one);
    preview(log, hiDpi);
    fiveK(log);
}

} // namespace Kadrel
