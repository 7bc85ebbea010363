/*
 * Checks the arithmetic behind rotation, cropping and output sizes against results worked out by
 * hand, without opening a video. The upright size of a turned 1920×1080 picture comes first,
 * because the crop, the composition chain and the portrait preset are all built on it. Sizes for
 * MP4 and GIF follow, then the presets and the two drag gestures, which work in fractions of the
 * picture. Each result is recorded on its own, mostly with the value found as its detail.
 */
#include "Loopra/SelfTest/GeometryChecks.h"

#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/CropPreset.h"
#include "Loopra/Video/MP4Export.h"
#include "Loopra/Video/Selection.h"
#include "Loopra/Views/EditorGeometry.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <cmath>
#include <numbers>

namespace Loopra::SelfTest {
namespace {

using ToolKit::ValueText;

// The tolerance is absolute, so it means a hundredth of a pixel for pixel values but a hundredth
// of the whole side for fractions.
bool near(double value, double target) { return std::abs(value - target) < 0.01; }

QString pair(const QSize& size) { return ValueText::of(size); }

} // namespace

void checkGeometry(CheckRecorder& checks)
{
    const QSizeF stored(1920, 1080);
    // A portrait recording's quarter turn, with its move onto the canvas.
    const QTransform portrait(0, 1, -1, 0, 1080, 0);
    // The pure quarter turn, built from its angle so its straight entries are
    // the tiny non-zeros the platform's rotations carry.
    const double angle = std::numbers::pi / 2;
    const QTransform turn(std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0);

    const QSizeF upright = Clip::uprightSize(stored, portrait);
    checks.check(QStringLiteral("a 90° turned 1920×1080 video is 1080×1920 upright"), upright == QSizeF(1080, 1920),
                 ValueText::of(upright));

    for (const auto& [label, transform] : {std::pair(QStringLiteral("with"), portrait), std::pair(QStringLiteral("without"), turn)}) {
        // The turn sends (x, y) to (-y, x). Without a translation the picture therefore covers
        // -1080 to 0 across, and has to be moved right by 1080; the portrait transform already
        // includes that move and must not be moved twice.
        const QRectF landed = Clip::onCanvas(stored, transform).mapRect(QRectF(QPointF(0, 0), stored));
        checks.check(QStringLiteral("rotation ") + label + QStringLiteral(" translation lands on the canvas"),
                     near(landed.left(), 0) && near(landed.top(), 0) && near(landed.width(), 1080)
                         && near(landed.height(), 1920),
                     ValueText::of(landed));
    }

    // The lower right quarter of 1080×1920 starts at (540, 960) and is 540×960 in size.
    const QRectF crop = Selection::pixelCrop(QRectF(0.5, 0.5, 0.5, 0.5), upright.width(), upright.height());
    checks.check(QStringLiteral("crop fractions become whole pixels"), crop == QRectF(540, 960, 540, 960),
                 ValueText::of(crop));

    const QTransform chain = MP4Export::composition(stored, turn, crop, QSizeF(270, 480));
    // Points go in as stored, unturned pixels. (960, 540) turns to (-540, 960), moves to (540,
    // 960) on the canvas, and is exactly the crop's origin.
    const QPointF topLeft = chain.map(QPointF(960, 540));
    checks.check(QStringLiteral("rotated crop: its top-left corner maps to (0, 0)"),
                 near(topLeft.x(), 0) && near(topLeft.y(), 0), ValueText::of(topLeft));
    // (1920, 0) lands on (1080, 1920), which is (540, 960) from the crop's origin; scaling 540×960
    // down to 270×480 halves that to (270, 480).
    const QPointF bottomRight = chain.map(QPointF(1920, 0));
    checks.check(QStringLiteral("rotated crop: its bottom-right corner maps to (270, 480)"),
                 near(bottomRight.x(), 270) && near(bottomRight.y(), 480), ValueText::of(bottomRight));

    bool allEven = true;
    // The cases mix both sides odd, large and very small, down to 3×5.
    for (const QSizeF& odd : {QSizeF(1921, 1081), QSizeF(301, 201), QSizeF(135, 241), QSizeF(3, 5)}) {
        const QSize even = MP4Export::evenSize(odd.width(), odd.height(), std::nullopt);
        allEven = allEven && even.width() % 2 == 0 && even.height() % 2 == 0;
    }
    checks.check(QStringLiteral("odd sizes round to even"), allEven);
    const QSize full = MP4Export::evenSize(1921, 1081, std::nullopt);
    checks.check(QStringLiteral("video size is even"), full.width() % 2 == 0 && full.height() % 2 == 0, pair(full));
    // The limit of 720 applies to the shorter side: 1080 becomes 720, and 1920 shrinks by the same
    // two thirds to 1280.
    const QSize portrait720 = MP4Export::evenSize(1080, 1920, 720);
    checks.check(QStringLiteral("portrait 1080×1920 at 720p is 720×1280"), portrait720 == QSize(720, 1280),
                 pair(portrait720));

    struct GifCase {
        const char* name;
        int width;
        double cropWidth;
        double cropHeight;
        QSize expected;
    };
    // The height follows the crop's shape: 1080 × 640 / 1920 is 360. A crop narrower than the
    // requested width keeps its own size, and a width of 0 asks for the crop's size.
    for (const GifCase& c : {GifCase{"GIF 640 wide from 1920×1080 is 640×360", 640, 1920, 1080, QSize(640, 360)},
                             GifCase{"GIF never enlarges a small clip", 640, 400, 300, QSize(400, 300)},
                             GifCase{"GIF 'original' keeps the size", 0, 1280, 720, QSize(1280, 720)}}) {
        const QSize size = GIFPlan::outputSize(c.width, c.cropWidth, c.cropHeight);
        checks.check(QString::fromUtf8(c.name), size == c.expected, pair(size));
    }

    // The full height of 1080 sets the side, and the 840 pixels left over are split into 420 on
    // either side.
    const QRectF square = Selection::pixelCrop(CropPresets::unitRect(1, 1920, 1080), 1920, 1080);
    checks.check(QStringLiteral("1:1 preset is the centred 1080×1080"), square == QRectF(420, 0, 1080, 1080),
                 ValueText::of(square));
    const QRectF wide = Selection::pixelCrop(CropPresets::unitRect(16.0 / 9.0, upright.width(), upright.height()),
                                             upright.width(), upright.height());
    // At the full width of 1080 the height is 1080 × 9 / 16 = 607.5, which is not a whole pixel,
    // so the height and the centre may each be off by one.
    checks.check(QStringLiteral("16:9 preset on a portrait clip stays inside it"),
                 wide.width() == 1080 && std::abs(wide.height() - 607.5) <= 1 && std::abs(wide.center().y() - 960) <= 1,
                 ValueText::of(wide));

    const QRectF dragged = CropGestures::drawn(QPointF(0.5, 0.5), QPointF(1, 1), 4.0 / 3.0, stored);
    // The gesture answers in fractions, so the shape has to be measured in pixels, width times
    // 1920 against height times 1080. The edges get a little slack for floating-point rounding.
    checks.check(QStringLiteral("a dragged 4:3 crop keeps its shape and stays inside"),
                 std::abs(dragged.width() * 1920 / (dragged.height() * 1080) - 4.0 / 3.0) < 0.01
                     && dragged.right() <= 1.0001 && dragged.bottom() <= 1.0001 && dragged.left() >= 0
                     && dragged.top() >= 0,
                 ValueText::of(dragged));
    // Unchecked, the move would put the right edge at 0.6 + 0.5 + 0.3 = 1.4 and the top at 0.1 -
    // 0.5 = -0.4, so both directions have to be stopped.
    const QRectF moved = CropGestures::moved(QRectF(0.6, 0.1, 0.3, 0.3), QPointF(0.5, -0.5));
    checks.check(QStringLiteral("a moved crop stops at the edges"), near(moved.right(), 1) && near(moved.top(), 0),
                 ValueText::of(moved));
}

} // namespace Loopra::SelfTest
