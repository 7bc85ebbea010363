#include "Lexmond/Engine/ReadingOrder.h"

#include "Lexmond/Engine/Characters.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace Lexmond {
namespace {

constexpr int bins = 256;
constexpr int deepest = 2;

double midX(const QRectF& box) { return box.x() + box.width() * 0.5; }
double midY(const QRectF& box) { return box.y() + box.height() * 0.5; }

QList<double> heightsOf(const QList<TextFragment>& fragments)
{
    QList<double> heights;
    heights.reserve(fragments.size());
    for (const TextFragment& fragment : fragments)
        heights.append(fragment.box.height());
    return heights;
}

template <typename Key>
QList<TextFragment> sortedBy(QList<TextFragment> fragments, Key key)
{
    std::stable_sort(fragments.begin(), fragments.end(),
                     [&](const TextFragment& a, const TextFragment& b) { return key(a) < key(b); });
    return fragments;
}

QStringList wordsOf(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Layout orderBlocks(const QList<TextFragment>& fragments, bool columns)
{
    QList<TextFragment> kept;
    for (const TextFragment& fragment : fragments)
        if (!fragment.text.isEmpty() && fragment.box.width() > 0 && fragment.box.height() > 0)
            kept.append(fragment);
    if (kept.isEmpty())
        return {};
    const double h = median(heightsOf(kept));
    return layoutBlocks(kept, columns ? 0 : INT_MAX, h);
}

Layout layoutBlocks(const QList<TextFragment>& fragments, int depth, double lineHeight)
{
    const std::optional<Gutter> gutter = depth <= deepest ? findGutter(fragments, lineHeight) : std::nullopt;
    if (!gutter) {
        if (fragments.isEmpty())
            return {};
        return {groupIntoLines(fragments)};
    }

    const double g = (gutter->lo + gutter->hi) * 0.5;
    QList<TextFragment> spanning;
    QList<TextFragment> rest;
    for (const TextFragment& fragment : fragments) {
        if (fragment.box.left() < g && g < fragment.box.right())
            spanning.append(fragment);
        else
            rest.append(fragment);
    }
    spanning = sortedBy(spanning, [](const TextFragment& f) { return midY(f.box); });

    Layout layout;
    QList<TextFragment> pending;
    for (const TextFragment& across : spanning) {
        QList<TextFragment> above;
        QList<TextFragment> below;
        for (const TextFragment& fragment : rest)
            (midY(fragment.box) < midY(across.box) ? above : below).append(fragment);
        if (!above.isEmpty()) {
            if (!pending.isEmpty()) {
                layout.append(groupIntoLines(pending));
                pending.clear();
            }
            layout.append(splitAtGutter(above, depth, g, lineHeight));
            rest = below;
        }
        pending.append(across);
    }
    if (!pending.isEmpty())
        layout.append(groupIntoLines(pending));
    layout.append(splitAtGutter(rest, depth, g, lineHeight));
    return layout;
}

Layout splitAtGutter(const QList<TextFragment>& fragments, int depth, double gutterX, double lineHeight)
{
    QList<TextFragment> left;
    QList<TextFragment> right;
    for (const TextFragment& fragment : fragments)
        (midX(fragment.box) < gutterX ? left : right).append(fragment);
    Layout layout = layoutBlocks(left, depth + 1, lineHeight);
    layout.append(layoutBlocks(right, depth + 1, lineHeight));
    return layout;
}

std::optional<Gutter> findGutter(const QList<TextFragment>& fragments, double lineHeight)
{
    const qsizetype n = fragments.size();
    if (n < 4)
        return std::nullopt;
    double L = fragments.first().box.left();
    double R = fragments.first().box.right();
    for (const TextFragment& fragment : fragments) {
        L = std::min(L, fragment.box.left());
        R = std::max(R, fragment.box.right());
    }
    const double span = R - L;
    if (!(span > 4 * lineHeight))
        return std::nullopt;
    const double F = span / bins;

    std::array<qsizetype, bins> leftOf{};
    std::array<qsizetype, bins> rightOf{};
    std::array<qsizetype, bins> covered{};
    for (const TextFragment& fragment : fragments) {
        const int first = std::clamp(int(std::floor((fragment.box.left() - L) / F)), 0, bins - 1);
        const int last = std::clamp(int(std::ceil((fragment.box.right() - L) / F)) - 1, 0, bins - 1);
        for (int b = 0; b < bins; ++b) {
            if (b < first)
                ++rightOf[b];
            else if (b > last)
                ++leftOf[b];
            else
                ++covered[b];
        }
    }

    std::array<bool, bins> candidate{};
    std::optional<qsizetype> least;
    for (int b = 0; b < bins; ++b) {
        candidate[b] = leftOf[b] >= 2 && rightOf[b] >= 2 && 2 * covered[b] <= n;
        if (candidate[b] && (!least || covered[b] < *least))
            least = covered[b];
    }
    if (!least)
        return std::nullopt;

    int bestStart = -1;
    int bestLength = 0;
    for (int b = 0; b < bins;) {
        if (!candidate[b] || covered[b] != *least) {
            ++b;
            continue;
        }
        int end = b;
        while (end + 1 < bins && candidate[end + 1] && covered[end + 1] == *least)
            ++end;
        if (end - b + 1 > bestLength) {
            bestStart = b;
            bestLength = end - b + 1;
        }
        b = end + 1;
    }
    const Gutter gutter{L + F * bestStart, L + F * (bestStart + bestLength)};
    if (gutter.hi - gutter.lo < 1.2 * lineHeight)
        return std::nullopt;

    const double X = (gutter.lo + gutter.hi) * 0.5;
    QList<TextFragment> a;
    QList<TextFragment> b;
    for (const TextFragment& fragment : fragments) {
        if (fragment.box.right() <= X)
            a.append(fragment);
        if (fragment.box.left() >= X)
            b.append(fragment);
    }
    if (rowMatchShare(a, b, lineHeight) >= 0.7 && rowMatchShare(b, a, lineHeight) >= 0.7
        && !(looksLikeProse(a) && looksLikeProse(b)))
        return std::nullopt;
    return gutter;
}

double rowMatchShare(const QList<TextFragment>& first, const QList<TextFragment>& second, double lineHeight)
{
    if (first.isEmpty())
        return 0;
    qsizetype matched = 0;
    for (const TextFragment& a : first) {
        const bool partner = std::any_of(second.begin(), second.end(), [&](const TextFragment& b) {
            return std::abs(midY(a.box) - midY(b.box)) < 0.3 * lineHeight;
        });
        if (partner)
            ++matched;
    }
    return double(matched) / double(first.size());
}

bool looksLikeProse(const QList<TextFragment>& fragments)
{
    QList<double> words;
    QList<double> lengths;
    for (const TextFragment& fragment : fragments) {
        words.append(double(wordsOf(fragment.text).size()));
        lengths.append(double(Characters::count(fragment.text)));
    }
    return median(words) >= 3 || median(lengths) >= 16;
}

Block groupIntoLines(const QList<TextFragment>& fragments)
{
    const QList<TextFragment> ordered = sortedBy(fragments, [](const TextFragment& f) { return midY(f.box); });
    QList<QList<TextFragment>> groups;
    double sumMidY = 0;
    double sumHeight = 0;
    for (const TextFragment& fragment : ordered) {
        if (!groups.isEmpty()) {
            const double count = double(groups.last().size());
            const double M = sumMidY / count;
            const double H = sumHeight / count;
            if (std::abs(midY(fragment.box) - M) < 0.5 * std::min(fragment.box.height(), H)) {
                groups.last().append(fragment);
                sumMidY += midY(fragment.box);
                sumHeight += fragment.box.height();
                continue;
            }
        }
        groups.append({fragment});
        sumMidY = midY(fragment.box);
        sumHeight = fragment.box.height();
    }
    Block block;
    for (const QList<TextFragment>& group : groups)
        block.append(makeLine(group));
    return block;
}

TextLine makeLine(const QList<TextFragment>& fragments)
{
    const QList<TextFragment> ordered = sortedBy(fragments, [](const TextFragment& f) { return f.box.left(); });
    TextLine line;
    if (ordered.isEmpty())
        return line;
    QStringList texts;
    double left = ordered.first().box.left();
    double top = ordered.first().box.top();
    double right = ordered.first().box.right();
    double bottom = ordered.first().box.bottom();
    for (const TextFragment& fragment : ordered) {
        texts.append(fragment.text);
        left = std::min(left, fragment.box.left());
        top = std::min(top, fragment.box.top());
        right = std::max(right, fragment.box.right());
        bottom = std::max(bottom, fragment.box.bottom());
    }
    line.text = texts.join(QLatin1Char(' '));
    line.box = QRectF(QPointF(left, top), QPointF(right, bottom));
    return line;
}

} // namespace Lexmond
