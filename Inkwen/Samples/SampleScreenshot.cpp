/*
 * Paints a made-up account settings page straight into an image in the standard picture format and
 * wraps it as a loaded picture. Coordinates are layout points on an 800 × 500 page, scaled by two
 * to fill 1600 × 1000 pixels. SampleMarks aims its gestures at fixed points on this page, so
 * moving an item here means moving its mark there too.
 */
#include "Inkwen/Samples/SampleScreenshot.h"

#include "Inkwen/Drawing/TextLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Inkwen {

namespace {

constexpr QRgb white = 0xFFFFFF;
constexpr QRgb sidebarGrey = 0xF3F4F7;
constexpr QRgb accent = 0x5B5BD6;
constexpr QRgb ink = 0x1D1D24;
constexpr QRgb mutedInk = 0x7C8090;
constexpr QRgb iconGrey = 0xC3C7D1;
constexpr QRgb border = 0xE4E6EC;
constexpr QRgb separator = 0xEEF0F4;
constexpr QRgb switchGreen = 0x30B566;

// The constants carry no alpha byte. QColor ignores alpha when built from a QRgb and starts
// opaque, so the value passed here decides.
QColor colour(QRgb rgb, double alpha = 1)
{
    QColor result(rgb);
    result.setAlphaF(float(alpha));
    return result;
}

// A filled rounded rectangle, its radius held to half the shorter side.
void fill(QPainter& painter, const QRectF& rect, double radius, const QColor& colour)
{
    const double r = std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) / 2));
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    painter.fillPath(path, colour);
}

// A white card with a one-point border.
void card(QPainter& painter, const QRectF& rect)
{
    // The border is a full grey shape with a white one laid over it, one point smaller on each
    // side. The inner radius is one less, 9 against 10, which keeps the rim even round the
    // corners.
    fill(painter, rect, 10, colour(border));
    fill(painter, rect.adjusted(1, 1, -1, -1), 9, colour(white));
}

void text(QPainter& painter, const QString& words, const QPointF& at, double size, QFont::Weight weight, QRgb rgb)
{
    TextLayout(words, size, weight, colour(rgb)).draw(painter, at);
}

} // namespace

std::optional<LoadedPicture> SampleScreenshot::draw()
{
    QImage image(1600, 1000, Picture::format);
    if (image.isNull())
        return std::nullopt;
    // A new image holds undefined pixels. Filling it with opaque white also makes it true that the
    // picture has no see-through parts, as is declared at the end.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is moved out below; a painter must not
        // outlive its access to the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(2, 2);

        fill(painter, QRectF(0, 0, 800, 500), 0, colour(white));
        fill(painter, QRectF(0, 0, 180, 500), 0, colour(sidebarGrey));
        fill(painter, QRectF(20, 22, 22, 22), 6, colour(accent));
        text(painter, QStringLiteral("Rezuvidid"), {50, 24}, 14, QFont::DemiBold, ink);

        const QStringList items{QStringLiteral("Profile"), QStringLiteral("Account"), QStringLiteral("Billing"),
                                QStringLiteral("Team"), QStringLiteral("API keys")};
        for (int i = 0; i < items.size(); ++i) {
            // Rows are 34 points apart. The current one, at index 1, has y = 106, so its tinted
            // bar runs from 100 to 128.
            const double y = 72 + 34 * i;
            const bool current = i == 1;
            if (current)
                fill(painter, QRectF(10, y - 6, 160, 28), 7, colour(accent, 0.12));
            fill(painter, QRectF(20, y + 1, 14, 14), 4, colour(current ? accent : iconGrey));
            text(painter, items[i], {44, y}, 12.5, current ? QFont::DemiBold : QFont::Normal, current ? accent : ink);
        }

        text(painter, QStringLiteral("Account"), {208, 22}, 22, QFont::Bold, ink);
        text(painter, QStringLiteral("Your sign-in details and keys"), {208, 54}, 12, QFont::Normal, mutedInk);

        card(painter, QRectF(208, 88, 564, 132));
        const QList<std::pair<QString, QString>> rows{
            {QStringLiteral("Name"), QStringLiteral("Maren Holloway")},
            {QStringLiteral("Email"), QStringLiteral("maren.hollowell@example.com")},
            {QStringLiteral("Phone"), QStringLiteral("+1 555 010 4477")},
        };
        for (int j = 0; j < rows.size(); ++j) {
            // Rows start at 110, 150 and 190, with separators at 138 and 178 and none above the
            // first. The blur mark, from (312, 146) to (550, 174), lies over the value in the
            // second row.
            const double y = 110 + 40 * j;
            if (j > 0)
                fill(painter, QRectF(224, y - 12, 532, 1), 0, colour(separator));
            text(painter, rows[j].first, {226, y}, 12.5, QFont::Normal, mutedInk);
            text(painter, rows[j].second, {318, y}, 13, QFont::Medium, ink);
        }

        card(painter, QRectF(208, 236, 564, 132));
        text(painter, QStringLiteral("API key"), {226, 252}, 13, QFont::DemiBold, ink);
        text(painter, QStringLiteral("Used by your apps to sign in. Keep it to yourself."), {226, 274}, 11.5,
             QFont::Normal, mutedInk);
        // The pixelate mark shares this field's left, top and bottom edges and ends at x = 508, 16
        // points before the field does.
        fill(painter, QRectF(224, 298, 300, 32), 7, colour(sidebarGrey));
        text(painter, QStringLiteral("kt_demo_R6wHm1cYd5gTs0jNq3Ue"), {236, 306}, 12.5, QFont::Medium, ink);
        // Built like a card, with a white shape one point inside a grey one, but with smaller
        // radii.
        fill(painter, QRectF(534, 298, 62, 32), 7, colour(border));
        fill(painter, QRectF(535, 299, 60, 30), 6, colour(white));
        text(painter, QStringLiteral("Copy"), {550, 306}, 12, QFont::Medium, ink);
        text(painter, QStringLiteral("Created 12 March · last used today"), {226, 340}, 11, QFont::Normal, mutedInk);

        // The rectangle mark runs from (201, 385) to (343, 433), which leaves 7 points round this
        // button on each side.
        fill(painter, QRectF(208, 392, 128, 34), 8, colour(accent));
        text(painter, QStringLiteral("Save changes"), {230, 401}, 12.5, QFont::DemiBold, white);

        fill(painter, QRectF(688, 392, 84, 34), 8, colour(border));
        fill(painter, QRectF(689, 393, 82, 32), 7, colour(white));
        text(painter, QStringLiteral("Cancel"), {709, 401}, 12.5, QFont::Medium, ink);

        // The highlighter stroke crosses this label at y = 459, from x = 205 to 330.
        text(painter, QStringLiteral("Two-step sign-in"), {208, 451}, 13, QFont::Medium, ink);
        text(painter, QStringLiteral("Ask for a code from your phone as well"), {340, 452}, 11.5, QFont::Normal,
             mutedInk);
        // A radius of 13 is half the height, so the ends are full half circles. The knob is a
        // circle of 20 points set 3 points in from the top, right and bottom, the switched-on
        // position. The ellipse mark leaves 12 points at the sides and 9 above and below.
        fill(painter, QRectF(728, 446, 44, 26), 13, colour(switchGreen));
        fill(painter, QRectF(749, 449, 20, 20), 10, colour(white));
        // A painter that could not begin on the image is inactive and has drawn nothing, so a
        // blank page is not passed off as the sample.
        if (!painter.isActive())
            return std::nullopt;
    }

    LoadedPicture sample;
    // This picture is put together by hand instead of by a decoder, so it takes its own id, after
    // the last check that can fail.
    sample.picture.id = Picture::nextID();
    sample.picture.image = std::move(image);
    // Matches the painter's scale: two pixels a point.
    sample.picture.unit = 2;
    sample.picture.opaque = true;
    // The source has a name but no URL, as there is no file behind it.
    sample.source.name = QStringLiteral("Account settings");
    return sample;
}

} // namespace Inkwen
