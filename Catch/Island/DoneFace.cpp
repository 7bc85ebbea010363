#include "Catch/Island/DoneFace.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/PillButton.h"
#include "Catch/Island/Thumb.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchModel.h"
#include "Platform/Drawing/TabularText.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Catch {
namespace {

constexpr qreal kSide = 18;
constexpr qreal kBelowNotch = 6;
constexpr qreal kShallowest = 24;
constexpr QSizeF kThumb{70, 54};
constexpr qreal kSpacing = 14;
constexpr qreal kLeastGap = 8;
constexpr qreal kButtonSpacing = 6;
constexpr qreal kGlintWidth = 120;

QString showTitle() { return QStringLiteral("Show"); }
QString undoTitle() { return QStringLiteral("Undo"); }

struct Fonts {
    QFont title;
    QFont summary;
    QFont third;

    explicit Fonts(const QPaintDevice* device)
        : title(IslandText::font(14.5, QFont::DemiBold, device)),
          summary(IslandText::font(13.5, QFont::Bold, device)),
          third(IslandText::font(11.5, QFont::Normal, device))
    {
    }
};

} // namespace

QString DoneFace::thirdLine(const std::optional<NotchResult>& result)
{
    if (!result)
        return {};
    if (result->failed || result->files.isEmpty())
        return result->detail;
    return QStringLiteral("Drag it straight to where it's going");
}

bool DoneFace::hasButtons(const std::optional<NotchResult>& result)
{
    return result && !result->failed && !result->files.isEmpty();
}

DoneFace::Layout DoneFace::layout(const NotchModel& model, const QPaintDevice* device)
{
    Layout l;
    l.face = NotchMath::island(NotchLayout::done);
    const Fonts fonts(device);
    const qreal top = std::max(model.notch().size.height(), kShallowest) + kBelowNotch;
    const qreal left = l.face.left() + kSide;
    const qreal right = l.face.right() - kSide;

    const qreal titleHeight = IslandText::lineHeight(fonts.title, device);
    const qreal summaryHeight = IslandText::lineHeight(fonts.summary, device);
    const qreal thirdHeight = IslandText::lineHeight(fonts.third, device);
    const qreal textHeight = titleHeight + summaryHeight + thirdHeight + 2;
    const bool buttons = hasButtons(model.result());
    const qreal rowHeight = std::max({kThumb.height(), textHeight, buttons ? PillButton::height : 0.0});
    const qreal middle = top + rowHeight / 2;

    l.thumb = QRectF(left, middle - kThumb.height() / 2, kThumb.width(), kThumb.height());
    qreal textRight = right - kSpacing - kLeastGap;
    if (buttons) {
        const QSizeF undo = PillButton::size(undoTitle(), device);
        const QSizeF show = PillButton::size(showTitle(), device);
        l.undo = QRectF(right - undo.width(), middle - undo.height() / 2, undo.width(), undo.height());
        l.show = QRectF(l.undo->left() - kButtonSpacing - show.width(), middle - show.height() / 2, show.width(),
                        show.height());
        textRight = l.show->left() - kSpacing - kLeastGap - kSpacing;
    }
    const qreal textLeft = l.thumb.right() + kSpacing;
    const qreal textWidth = std::max<qreal>(0, textRight - textLeft);
    qreal y = middle - textHeight / 2;
    l.title = QRectF(textLeft, y, textWidth, titleHeight);
    y += titleHeight + 1;
    l.summary = QRectF(textLeft, y, textWidth, summaryHeight);
    y += summaryHeight + 1;
    l.third = QRectF(textLeft, y, textWidth, thirdHeight);

    const std::optional<NotchResult>& result = model.result();
    const auto line = [&](const QRectF& rect, const QString& text, const QFont& font) {
        if (!text.isEmpty())
            l.texts << Platform::PaintedText{.rect = rect, .text = text, .font = font, .alignment = Qt::AlignLeft | Qt::AlignTop, .elides = true, .area = l.face};
    };
    line(l.title, result ? result->title : QString(), fonts.title);
    line(l.summary, result ? result->summary : QString(), fonts.summary);
    line(l.third, thirdLine(result), fonts.third);
    if (l.show)
        l.texts << PillButton::text(*l.show, showTitle(), device);
    if (l.undo)
        l.texts << PillButton::text(*l.undo, undoTitle(), device);
    return l;
}

QMimeData* DoneFace::dragData(const NotchModel& model)
{
    auto* data = new QMimeData;
    const std::optional<NotchResult>& result = model.result();
    if (result && !result->files.isEmpty()) {
        const QUrl first = result->files.first();
        if (first.isLocalFile() && QFileInfo::exists(first.toLocalFile()))
            data->setUrls({first});
    }
    return data;
}

double DoneFace::appeared(const NotchModel& model, IslandTime& time)
{
    if (model.flat && !time.film())
        return 1;
    return time.value(QStringLiteral("done.appeared"), 1, Platform::Curve::spring(0.55, 0.58), 0.16, 0.0, true);
}

double DoneFace::glint(IslandTime& time)
{
    return time.value(QStringLiteral("done.glint"), 1, Platform::Curve::ease(0.9), 0.35, 0.0, true);
}

bool DoneFace::showsGlint(const NotchModel& model, const IslandTime& time) { return !(model.flat && !time.film()); }

void DoneFace::paint(QPainter& painter, const NotchModel& model, const Layout& layout, IslandTime& time,
                     std::optional<Button> hovering)
{
    const QPaintDevice* device = painter.device();
    const std::optional<NotchResult>& result = model.result();
    const Fonts fonts(device);

    // The picture grows from 40 % as the face comes in.
    const double a = appeared(model, time);
    const qreal scale = 0.4 + 0.6 * a;
    painter.save();
    const QPointF c = layout.thumb.center();
    painter.translate(c);
    painter.scale(scale, scale);
    painter.translate(-c);
    Thumb::paint(painter, layout.thumb, result ? result->picture : Picture());
    painter.restore();

    const QString title = result ? result->title : QString();
    const QString summary = result ? result->summary : QString();
    IslandText::draw(painter, layout.title, {IslandText::elided(title, fonts.title, device, layout.title.width())},
                     fonts.title, Qt::white);
    if (!summary.isEmpty()) {
        const QString shown = IslandText::elided(summary, fonts.summary, device, layout.summary.width());
        painter.save();
        painter.setPen(result->failed ? IslandColors::coral() : IslandColors::teal());
        Platform::TabularText::draw(painter,
                                    QPointF(layout.summary.left(),
                                            layout.summary.top() + QFontMetricsF(fonts.summary, device).ascent()),
                                    shown, fonts.summary);
        painter.restore();
    }
    IslandText::draw(painter, layout.third,
                     {IslandText::elided(thirdLine(result), fonts.third, device, layout.third.width())}, fonts.third,
                     IslandColors::white(0.55));
    if (layout.show)
        PillButton::paint(painter, *layout.show, showTitle(), hovering == Button::show);
    if (layout.undo)
        PillButton::paint(painter, *layout.undo, undoTitle(), hovering == Button::undo);

    if (!showsGlint(model, time))
        return;
    const double g = glint(time);
    const qreal W = layout.face.width();
    const qreal x = layout.face.left() + g * (W + 240) - 180;
    const QRectF band(x, layout.face.top(), kGlintWidth, layout.face.height());
    QLinearGradient light(band.topLeft(), band.topRight());
    light.setColorAt(0, IslandColors::white(0));
    light.setColorAt(0.5, IslandColors::white(0.16));
    light.setColorAt(1, IslandColors::white(0));
    painter.save();
    painter.setClipRect(layout.face, Qt::IntersectClip);
    painter.translate(band.center());
    painter.rotate(18);
    painter.translate(-band.center());
    painter.fillRect(band, light);
    painter.restore();
}

} // namespace Catch
