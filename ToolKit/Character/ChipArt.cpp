/*
 * Draws a square figure in three colourings and saves it as separate pictures with a small layout
 * file. An id picks a set of colours, and each drawing function puts one body part on a
 * transparent canvas of its own, at the coordinates all parts share, so the pictures line up when
 * laid over one another. The shoulder points serve both the arm drawing and the joints in the
 * layout, which keeps the two in step. Writing goes through every id, draws its parts and carries
 * on past failures, collecting the paths that could not be written.
 */
#include "ToolKit/Character/ChipArt.h"

#include "Platform/Files/SavedFile.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace ToolKit {
namespace {

// Canvas coordinates of the shared figure (a 512-pixel square).
const QRectF kBody(141, 108, 230, 244);
// The body spans x 141 to 371 and y 108 to 352. Its middle, x = 256, is the middle of the canvas,
// and the shoulders, eyes and legs lie mirrored about it.
constexpr qreal kBodyRadius = 66;
const QPointF kShoulderNear(152, 262);
const QPointF kShoulderFar(360, 262);
const QPointF kArmReach(-16, 104); // shoulder to hand, near arm hanging; the far arm mirrors it
constexpr qreal kArmWidth = 34;
constexpr qreal kHandRadius = 21;
const QPointF kEyeNear(214, 212);
const QPointF kEyeFar(298, 212);
const QPointF kMouth(256, 268);

// The colours of one figure. lookOf fills the fields by position, so a field added or moved here
// must be added or moved in each of its lists as well.
struct Look {
    QColor bodyTop, bodyBottom, outline, limb, limbShade, eyes, mouth, tongue, blush, sheen;
    bool traces = false;
    QColor trace;
};

// Any id other than the two named gets the last look, which is how "circuit" is reached. parts()
// turns unknown ids away before calling this.
Look lookOf(const QString& id)
{
    Look look;
    if (id == QLatin1String("chrome")) {
        look = {QColor(0xF6, 0xFF, 0xFC), QColor(0xA2, 0xE6, 0xD5), QColor(0x5E, 0xA8, 0x99), QColor(0xD2, 0xF4, 0xEA),
                QColor(0xA9, 0xDB, 0xCE), QColor(0x16, 0x2E, 0x2A), QColor(0x16, 0x2E, 0x2A), QColor(0xFF, 0x8F, 0xA3),
                QColor(0xFF, 0xA8, 0xB8, 120), QColor(255, 255, 255, 200), false, QColor()};
    } else if (id == QLatin1String("noir")) {
        look = {QColor(0x33, 0x36, 0x3E), QColor(0x0A, 0x0B, 0x0E), QColor(0x00, 0x00, 0x00), QColor(0x1E, 0x20, 0x26),
                QColor(0x10, 0x11, 0x15), QColor(0xEC, 0xF7, 0xFF), QColor(0xEC, 0xF7, 0xFF), QColor(0xFF, 0x8F, 0xA3),
                QColor(0xFF, 0x8F, 0xA3, 70), QColor(255, 255, 255, 60), false, QColor()};
    } else {
        look = {QColor(0x16, 0x4A, 0x47), QColor(0x08, 0x22, 0x22), QColor(0x04, 0x14, 0x14), QColor(0x17, 0x47, 0x44),
                QColor(0x0D, 0x30, 0x2E), QColor(0xD2, 0xFF, 0xF3), QColor(0xD2, 0xFF, 0xF3), QColor(0xFF, 0x8F, 0xA3),
                QColor(0x4F, 0xE3, 0xC1, 60), QColor(255, 255, 255, 50), true, QColor(0x4F, 0xE3, 0xC1, 170)};
    }
    return look;
}

// A new QImage holds undefined pixels, so the fill is needed for everything outside the part to
// stay clear.
QImage blank()
{
    QImage image(ChipArt::canvas, ChipArt::canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
}

// A limb: a round-capped stroke from one point to another, outlined.
void limb(QPainter& painter, const QPointF& from, const QPointF& to, qreal width, const Look& look, bool far)
{
    // The outline is the same line drawn first and 8 pixels wider, which leaves 4 showing on each
    // side of the limb.
    painter.setPen(QPen(look.outline, width + 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.setPen(QPen(far ? look.limbShade : look.limb, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
}

// Draws the arm hanging from its shoulder. The near hand lands at (152 - 16, 262 + 104) = (136,
// 366); the far one, with the reach mirrored across, at (376, 366).
QImage arm(const Look& look, bool far)
{
    QImage image = blank();
    QPainter painter(&image);
    prepare(painter);
    const QPointF shoulder = far ? kShoulderFar : kShoulderNear;
    const QPointF reach = far ? QPointF(-kArmReach.x(), kArmReach.y()) : kArmReach;
    const QPointF hand = shoulder + reach;
    limb(painter, shoulder, hand, kArmWidth, look, far);
    painter.setPen(QPen(look.outline, 4));
    painter.setBrush(far ? look.limbShade : look.limb);
    // Drawn after the limb, so the hand covers its rounded end.
    painter.drawEllipse(hand, kHandRadius, kHandRadius);
    return image;
}

// The leg starts at y = 330, 22 pixels above the body's lower edge, so the two overlap and leave
// no gap. The x values, 210 and 302, lie 46 to either side of the middle.
QImage leg(const Look& look, bool far)
{
    QImage image = blank();
    QPainter painter(&image);
    prepare(painter);
    const qreal x = far ? 302 : 210;
    limb(painter, QPointF(x, 330), QPointF(x, 398), 40, look, far);
    painter.setPen(QPen(look.outline, 4));
    painter.setBrush(far ? look.limbShade : look.limb);
    // The foot covers the limb's lower end and reaches down to y = 422.
    painter.drawRoundedRect(QRectF(x - 32, 392, 64, 30), 15, 15);
    return image;
}

// Circuit lines across the body: runs with right-angle bends ending in pads.
void traces(QPainter& painter, const Look& look)
{
    // Most runs start just inside a side of the body, and the last point of each is where its pad
    // goes. A run needs at least one point, since last() is taken of it.
    const QList<QList<QPointF>> runs{
        {{150, 150}, {196, 150}, {214, 132}, {270, 132}},
        {{362, 170}, {320, 170}, {304, 154}, {304, 118}},
        {{150, 300}, {178, 300}, {194, 316}, {194, 352}},
        {{362, 310}, {334, 310}, {318, 326}, {250, 326}, {236, 340}},
        {{244, 112}, {244, 160}, {230, 174}},
        {{362, 236}, {346, 236}},
    };
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.trace, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& run : runs)
        painter.drawPolyline(run.constData(), int(run.size()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.trace);
    for (const auto& run : runs)
        painter.drawEllipse(run.last(), 7, 7);
}

// Layers are painted from back to front: the shell, the traces if the look has them, the sheen,
// then the cheeks.
QImage body(const Look& look)
{
    QImage image = blank();
    QPainter painter(&image);
    prepare(painter);
    QPainterPath shape;
    shape.addRoundedRect(kBody, kBodyRadius, kBodyRadius);
    // Runs straight down the body's height, from bodyTop's colour at y = 108 to bodyBottom's at
    // 352.
    QLinearGradient fill(kBody.topLeft(), kBody.bottomLeft());
    fill.setColorAt(0, look.bodyTop);
    fill.setColorAt(1, look.bodyBottom);
    painter.setPen(QPen(look.outline, 7));
    painter.setBrush(fill);
    painter.drawPath(shape);

    // The clip keeps traces and sheen inside the shell: the sheen's ellipse reaches left to x =
    // 76, well past the body's edge at 141. Restoring drops the clip again before the cheeks.
    painter.save();
    painter.setClipPath(shape);
    if (look.traces)
        traces(painter, look);
    // A soft sheen along the upper left, as on a polished shell.
    QRadialGradient sheen(QPointF(196, 150), 120);
    sheen.setColorAt(0, look.sheen);
    sheen.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawEllipse(QPointF(196, 150), 120, 90);
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(look.blush);
    // Each cheek lies 30 pixels further out than its eye and 42 lower.
    painter.drawEllipse(QPointF(184, 254), 18, 11);
    painter.drawEllipse(QPointF(328, 254), 18, 11);
    return image;
}

// Each kind is drawn as a picture of its own, so an expression changes by showing another picture.
enum class EyeKind { open, happy, shut };

// Draws both eyes of one kind into a single picture, each shape placed relative to its eye's
// centre.
QImage eyes(const Look& look, EyeKind kind)
{
    QImage image = blank();
    QPainter painter(&image);
    prepare(painter);
    for (const QPointF& centre : {kEyeNear, kEyeFar}) {
        switch (kind) {
        case EyeKind::open:
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.eyes);
            painter.drawEllipse(centre, 15, 21);
            // The spot must stand out from the eye: pale eyes, as in "circuit" (lightness 232),
            // get a dark one, and dark eyes, as in "chrome" (34), a white one.
            painter.setBrush(look.eyes.lightness() > 128 ? QColor(0x10, 0x14, 0x18) : QColor(255, 255, 255));
            // The offset is the same for both eyes, up and to the right, so it is not mirrored
            // like the rest of the face.
            painter.drawEllipse(centre + QPointF(5, -8), 5.5, 6.5);
            break;
        case EyeKind::happy: {
            QPainterPath arch;
            arch.moveTo(centre + QPointF(-17, 8));
            // A quadratic curve goes halfway to its control point: with ends at 8 and control at
            // -22, the arch peaks 7 above the centre.
            arch.quadTo(centre + QPointF(0, -22), centre + QPointF(17, 8));
            painter.setPen(QPen(look.eyes, 9, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(arch);
            break;
        }
        case EyeKind::shut: {
            QPainterPath lid;
            lid.moveTo(centre + QPointF(-17, -2));
            // Here the control lies below the ends, so the lid sags, to 6 below the centre.
            lid.quadTo(centre + QPointF(0, 14), centre + QPointF(17, -2));
            painter.setPen(QPen(look.eyes, 8, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(lid);
            break;
        }
        }
    }
    return image;
}

// Draws the closed smile as a bare stroke, or the open mouth as a filled shape with a tongue in
// it.
QImage mouth(const Look& look, bool open)
{
    QImage image = blank();
    QPainter painter(&image);
    prepare(painter);
    if (!open) {
        QPainterPath smile;
        smile.moveTo(kMouth + QPointF(-24, -6));
        smile.quadTo(kMouth + QPointF(0, 20), kMouth + QPointF(24, -6));
        painter.setPen(QPen(look.mouth, 8, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(smile);
        return image;
    }
    QPainterPath gape;
    gape.moveTo(kMouth + QPointF(-26, -10));
    gape.lineTo(kMouth + QPointF(26, -10));
    // With both controls at 22, the lower lip reaches 14 below the mouth's centre.
    gape.cubicTo(kMouth + QPointF(26, 22), kMouth + QPointF(-26, 22), kMouth + QPointF(-26, -10));
    gape.closeSubpath();
    painter.setPen(QPen(look.mouth, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A pale mouth colour stays as the rim only and the inside is filled dark; a dark one fills
    // the inside as well.
    painter.setBrush(look.mouth.lightness() > 128 ? QColor(0x2A, 0x12, 0x18) : look.mouth);
    painter.drawPath(gape);
    painter.save();
    // The tongue spans 5 to 27 below the centre, past the lip at 14, so the clip cuts it to the
    // mouth's shape.
    painter.setClipPath(gape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.tongue);
    painter.drawEllipse(kMouth + QPointF(0, 16), 16, 11);
    painter.restore();
    return image;
}

// Turns canvas pixels into percent of the canvas side: the near shoulder (152, 262) becomes [29.7,
// 51.2].
QJsonArray percent(const QPointF& point)
{
    // Whole tenths of a percent keep the file readable and exact.
    const auto tenth = [](qreal v) { return std::round(v * 1000.0 / ChipArt::canvas) / 10.0; };
    return QJsonArray{tenth(point.x()), tenth(point.y())};
}

} // namespace

// write() makes one folder for each id here. An id added without a branch in lookOf would be drawn
// in the look of "circuit".
QStringList ChipArt::ids()
{
    return {QStringLiteral("chrome"), QStringLiteral("noir"), QStringLiteral("circuit")};
}

// An unknown id gives an empty hash. The keys double as file names, as write() adds ".png" to
// them.
QHash<QString, QImage> ChipArt::parts(const QString& id)
{
    if (!ids().contains(id))
        return {};
    const Look look = lookOf(id);
    return {
        {QStringLiteral("body"), body(look)},
        {QStringLiteral("eyes-open"), eyes(look, EyeKind::open)},
        {QStringLiteral("eyes-happy"), eyes(look, EyeKind::happy)},
        {QStringLiteral("eyes-shut"), eyes(look, EyeKind::shut)},
        {QStringLiteral("mouth-smile"), mouth(look, false)},
        {QStringLiteral("mouth-open"), mouth(look, true)},
        {QStringLiteral("arm-near"), arm(look, false)},
        {QStringLiteral("arm-far"), arm(look, true)},
        {QStringLiteral("leg-near"), leg(look, false)},
        {QStringLiteral("leg-far"), leg(look, true)},
    };
}

// The id goes unused because every look shares one figure, and so the same joints.
QByteArray ChipArt::layout(const QString&)
{
    const QJsonObject joints{
        {QStringLiteral("shoulderFar"), percent(kShoulderFar)},
        {QStringLiteral("shoulderNear"), percent(kShoulderNear)},
    };
    return QJsonDocument(joints).toJson(QJsonDocument::Indented);
}

// Returns true only when everything was written. Paths are appended to `failed`, which may be null
// and is not cleared first.
bool ChipArt::write(const QString& nookfolk, QStringList* failed)
{
    bool all = true;
    const auto fail = [&](const QString& path) {
        all = false;
        if (failed)
            failed->append(path);
    };
    for (const QString& id : ids()) {
        const QDir folder(nookfolk + u'/' + id + QStringLiteral("-square"));
        if (!QDir().mkpath(folder.path())) {
            fail(folder.path());
            // Without its folder none of this id's files could be written, so the folder alone is
            // reported and the next id is tried.
            continue;
        }
        const auto pictures = parts(id);
        for (auto part = pictures.begin(); part != pictures.end(); ++part) {
            const QString path = folder.filePath(part.key() + QStringLiteral(".png"));
            if (!Snapshotting::writePng(part.value(), path))
                fail(path);
        }
        const QString layoutPath = folder.filePath(QStringLiteral("layout.json"));
        // The two writers report in opposite ways: writePng gives false on failure, while a value
        // returned here is the failure.
        if (Platform::SavedFile::write(layoutPath, layout(id)).has_value())
            fail(layoutPath);
    }
    return all;
}

} // namespace ToolKit
