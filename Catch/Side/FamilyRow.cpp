/*
 * Shows a family of related jobs as one row: a symbol and name, with a pill for each job. The row
 * has two forms, everything on one line or the pills below the name. Height, pill placement and
 * painting each ask fitsOneLine anew and keep no stored form, so their offsets must be changed
 * together. Pills are real child widgets, while the symbol and name are only painted.
 */
#include "Catch/Side/FamilyRow.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/OptionPill.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>

#include <cmath>

namespace Catch {
namespace {

constexpr qreal kFamilySymbolWidth = 20;
constexpr qreal kGap = 9;
constexpr qreal kPillGap = 4;
constexpr qreal kLine = 36;

} // namespace

FamilyRow::FamilyRow(const QString& name, const QList<CatchJob>& jobs, std::function<void(const CatchJob&)> pick,
                     QWidget* parent)
    : QWidget(parent), m_name(name), m_jobs(jobs)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts to ask heightForWidth; without it they would go by the size hint's height,
    // which is worked out for the row's own preferred width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(name);
    for (const CatchJob& job : jobs) {
        // The pill shows the job's short option, or its full title when it has none. Each pill
        // keeps its own copies of pick and the job.
        auto* pill = new OptionPill(job.job.option.value_or(job.job.title), [pick, job] {
            if (pick)
                pick(job);
        }, this);
        m_pills.append(pill);
    }
    placePills();
}

QString FamilyRow::symbol() const
{
    // The family takes the symbol of its first job; the circle stands in when there are no jobs,
    // as first() needs one.
    return m_jobs.isEmpty() ? QStringLiteral("circle") : m_jobs.first().job.symbol;
}

QFont FamilyRow::nameFont() const { return SideText::font(14, QFont::DemiBold, this); }

qreal FamilyRow::labelWidth() const { return kFamilySymbolWidth + kGap + std::ceil(IslandText::width(m_name, nameFont(), this)); }

qreal FamilyRow::labelHeight() const { return std::ceil(IslandText::lineHeight(nameFont(), this)); }

qreal FamilyRow::pillsWidth() const
{
    qreal sum = 0;
    for (const OptionPill* pill : m_pills)
        sum += pill->sizeHint().width();
    // Gaps lie only between pills: widths 40 and 50 give 94. With no pills the formula would give
    // -4, hence the check.
    return m_pills.isEmpty() ? 0 : sum + kPillGap * (m_pills.size() - 1);
}

qreal FamilyRow::oneLineWidth() const
{
    // Leading 10, the label, 9, a spacer of at least 6, 9, the pills, trailing 5.
    return 10 + labelWidth() + kGap + 6 + kGap + pillsWidth() + 5;
}

QSize FamilyRow::sizeHint() const
{
    const int w = int(std::ceil(oneLineWidth()));
    return {w, heightForWidth(w)};
}

int FamilyRow::heightForWidth(int width) const
{
    if (fitsOneLine(width))
        return int(kLine);
    // The padding, name height and gap here must match the y used in placePills, or the pills
    // would not sit 8 points above the bottom.
    return int(std::ceil(8 + labelHeight() + 6 + OptionPill::height + 8));
}

void FamilyRow::resizeEvent(QResizeEvent*) { placePills(); }

void FamilyRow::placePills()
{
    const bool one = fitsOneLine(width());
    // On one line the pills are set against the right edge: 94 points of pills in a row 300 wide
    // start at 300 - 5 - 94 = 201 and end at 295. Below the name they start from the left instead.
    qreal x = one ? width() - 5 - pillsWidth() : 10 + pillIndent;
    const qreal y = one ? (kLine - OptionPill::height) / 2 : 8 + labelHeight() + 6;
    for (OptionPill* pill : m_pills) {
        pill->setGeometry(QRect(QPoint(int(x), int(y)), pill->sizeHint()));
        x += pill->sizeHint().width() + kPillGap;
    }
}

void FamilyRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Platform::ContinuousCorners::path(QRectF(rect()), 11), SideColors::white(0.08));
    const bool one = fitsOneLine(width());
    const qreal line = labelHeight();
    // The name is centred in the 36-point line, or starts 8 points down when the pills are below
    // it, which is the 8 that placePills counts from.
    const qreal top = one ? (kLine - line) / 2 : 8;
    Platform::SymbolTable::shared().draw(painter, symbol(), QRectF(10, top, kFamilySymbolWidth, line), 13,
                                         SideColors::teal());
    IslandText::draw(painter, QRectF(10 + kFamilySymbolWidth + kGap, top, width(), line), {m_name}, nameFont(), Qt::white);
}

} // namespace Catch
