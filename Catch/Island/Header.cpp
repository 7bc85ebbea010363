#include "Catch/Island/Header.h"

#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/Thumb.h"
#include "Catch/Panel/NotchModel.h"
#include "Platform/Drawing/TextReport.h"

#include <QPainter>

#include <algorithm>

namespace Catch {
namespace {

constexpr qreal kThumbWidth = 46;
constexpr qreal kThumbHeight = 36;
constexpr qreal kInstructionSize = 12.5;
constexpr qreal kSlide = 18;
// The instruction never takes more than this share of the header's width.
constexpr qreal kInstructionShare = 0.55;

const Platform::Curve kAimCurve = Platform::Curve::spring(0.25, 0.85);

qreal unit(qreal v) { return std::clamp<qreal>(v, 0, 1); }

QString letGo() { return QStringLiteral("Let go: "); }

// A line the header lays, whole, in the header's rectangle: cut by design.
void report(const QWidget* paintedOn, const QRectF& rect, const QString& text, const QFont& font,
            const QRectF& header, Qt::Alignment alignment = Qt::AlignLeft)
{
    if (paintedOn)
        Platform::TextReport::add(*paintedOn, {.rect = rect, .text = text, .font = font, .alignment = alignment | Qt::AlignTop, .elides = true, .area = header});
}

// The two lines of an aimed job, right-aligned at the given edge.
struct AimLines {
    QFont plain;
    QFont bold;
    qreal line = 0;
    qreal widest = 0;

    qreal width(const QString& title, const QString& hint, const QPaintDevice* device) const
    {
        return std::max(IslandText::width(letGo(), plain, device) + IslandText::width(title, bold, device),
                        IslandText::width(hint, plain, device));
    }

    void draw(QPainter& p, qreal right, qreal top, const QString& title, const QString& hint,
              const QWidget* paintedOn, const QRectF& header) const
    {
        const QPaintDevice* device = p.device();
        const qreal lead = IslandText::width(letGo(), plain, device);
        const QString fitted = IslandText::elided(title, bold, device, widest - lead);
        const qreal first = lead + IslandText::width(fitted, bold, device);
        const QRectF leading(right - first, top, lead, line);
        const QRectF titled(right - first + lead, top, first - lead, line);
        const QRectF hinted(right - widest, top + line + 1, widest, line);
        report(paintedOn, leading, letGo(), plain, header);
        // The title's room is what the instruction leaves after "Let go:".
        report(paintedOn, QRectF(titled.topLeft(), QSizeF(widest - lead, line)), title, bold, header);
        report(paintedOn, hinted, hint, plain, header, Qt::AlignRight);
        IslandText::draw(p, leading, {letGo()}, plain, IslandColors::teal());
        IslandText::draw(p, titled, {fitted}, bold, Qt::white);
        const QString shortHint = IslandText::elided(hint, plain, device, widest);
        IslandText::draw(p, hinted, {shortHint}, plain, IslandColors::teal(), Qt::AlignRight);
    }
};

} // namespace

void Header::paint(QPainter& painter, const NotchModel& model, const QRectF& rect, IslandTime& time,
                   const QWidget* paintedOn)
{
    const QPaintDevice* device = painter.device();
    const std::optional<CatchJob> aimed = model.aimedJob();
    const QString aimedKey = aimed ? aimed->id() : QString();

    // Which aimed jobs show: in the film and in pictures only the one aimed
    // now (the film forgets the others' tracks); live, the ones still leaving too.
    if (aimed) {
        m_shown.removeIf([&](const Aim& a) { return a.key == aimedKey; });
        m_shown << Aim{aimedKey, aimed->job.title, NotchCatalog::hint(*aimed)};
    }
    if (time.film() || time.still())
        m_shown.removeIf([&](const Aim& a) { return a.key != aimedKey; });

    AimLines lines{IslandText::font(kInstructionSize, QFont::Normal, device),
                   IslandText::font(kInstructionSize, QFont::Bold, device), 0, 0};
    lines.line = IslandText::lineHeight(lines.plain, device);
    const qreal limit = rect.width() * kInstructionShare;

    struct Showing {
        Aim aim;
        double u;
    };
    QList<Showing> showing;
    for (const Aim& a : m_shown) {
        const bool current = a.key == aimedKey;
        const double u = time.value(QStringLiteral("aimjob.") + a.key, current ? 1 : 0, kAimCurve, 0, 0.0, true);
        showing << Showing{a, u};
    }
    // Lines that have left are forgotten, so they come in afresh next time.
    for (const Showing& s : showing) {
        if (s.aim.key != aimedKey && s.u <= 0.001) {
            m_shown.removeIf([&](const Aim& a) { return a.key == s.aim.key; });
            time.forget(QStringLiteral("aimjob.") + s.aim.key);
        }
    }
    showing.removeIf([&](const Showing& s) { return s.aim.key != aimedKey && s.u <= 0.001; });

    const double none = time.value(QStringLiteral("aim.none"), aimed ? 0 : 1, kAimCurve, 0, 1.0);
    qreal instruction = 0;
    if (unit(none) > 0 || !aimed)
        instruction = IslandText::width(dropLine(), lines.plain, device);
    for (const Showing& s : showing)
        instruction = std::max(instruction, lines.width(s.aim.title, s.aim.hint, device));
    instruction = std::min(instruction, limit);
    lines.widest = instruction;

    // The thumbnail and the file's two lines.
    const QRectF thumb(rect.left(), rect.center().y() - kThumbHeight / 2, kThumbWidth, kThumbHeight);
    Thumb::paint(painter, thumb, model.facts().picture);
    const QFont nameFont = IslandText::font(14.5, QFont::DemiBold, device);
    const QFont lineFont = IslandText::font(12, QFont::Normal, device);
    const qreal nameHeight = IslandText::lineHeight(nameFont, device);
    const qreal lineHeight = IslandText::lineHeight(lineFont, device);
    const qreal textLeft = thumb.right() + spacing;
    const qreal textWidth = std::max<qreal>(0, rect.right() - instruction - 2 * spacing - textLeft);
    const qreal textTop = rect.center().y() - (nameHeight + 1 + lineHeight) / 2;
    const QRectF nameRect(textLeft, textTop, textWidth, nameHeight);
    const QRectF lineRect(textLeft, textTop + nameHeight + 1, textWidth, lineHeight);
    report(paintedOn, nameRect, model.facts().name, nameFont, rect);
    report(paintedOn, lineRect, model.facts().line, lineFont, rect);
    IslandText::draw(painter, nameRect, {IslandText::elided(model.facts().name, nameFont, device, textWidth)}, nameFont,
                     Qt::white);
    IslandText::draw(painter, lineRect, {IslandText::elided(model.facts().line, lineFont, device, textWidth)}, lineFont,
                     IslandColors::white(0.58));

    // The instruction at the trailing edge.
    if (unit(none) > 0) {
        const QString drop = IslandText::elided(dropLine(), lines.plain, device, instruction);
        const QRectF dropRect(rect.right() - instruction, rect.center().y() - lines.line / 2, instruction, lines.line);
        report(paintedOn, dropRect, dropLine(), lines.plain, rect, Qt::AlignRight);
        painter.save();
        painter.setOpacity(painter.opacity() * unit(none));
        IslandText::draw(painter, dropRect, {drop}, lines.plain, IslandColors::white(0.55), Qt::AlignRight);
        painter.restore();
    }
    const qreal pairTop = rect.center().y() - (2 * lines.line + 1) / 2;
    for (const Showing& s : showing) {
        if (unit(s.u) <= 0)
            continue;
        painter.save();
        painter.setOpacity(painter.opacity() * unit(s.u));
        lines.draw(painter, rect.right() + (1 - s.u) * kSlide, pairTop, s.aim.title, s.aim.hint, paintedOn, rect);
        painter.restore();
    }
}

} // namespace Catch
