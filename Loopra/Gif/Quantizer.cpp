#include "Loopra/Gif/Quantizer.h"

#include "Loopra/Gif/ColourTable.h"
#include "Platform/Threads/SideBySide.h"

#include <algorithm>
#include <cmath>

namespace Loopra::Quantizer {

namespace {

// Channel weights of every variance and distance: red 2, green 4, blue 3.
constexpr float channelWeight[3] = {2.0f, 4.0f, 3.0f};

float channel(const Entry& entry, int axis)
{
    return axis == 0 ? entry.r : axis == 1 ? entry.g : entry.b;
}

quint8 toByte(float value)
{
    const float rounded = std::round(value); // halves away from zero
    if (!(rounded > 0.0f))
        return 0;
    return rounded >= 255.0f ? 255 : static_cast<quint8>(rounded);
}

// Nearest colour of every entry. The search is the costly part of a round and
// each answer stands alone, so large jobs are split across the threads of the
// shared pool free now and this one (palettes are made inside exports and
// estimates, which run as long work); the sums that follow stay in entry
// order, which keeps the result exact.
QList<int> nearestOfEach(const ColourTable& table, const QList<Entry>& entries)
{
    QList<int> nearest(entries.size());
    constexpr qsizetype chunk = 4096;
    const qsizetype chunks = (entries.size() + chunk - 1) / chunk;
    auto work = [&](qsizetype c) {
        const qsizetype end = std::min(entries.size(), (c + 1) * chunk);
        for (qsizetype i = c * chunk; i < end; ++i)
            nearest[i] = table.nearest(entries[i].r, entries[i].g, entries[i].b);
    };
    if (chunks > 1 && static_cast<qint64>(entries.size()) * table.count() > 2'000'000) {
        Platform::SideBySide::forEach(chunks, work);
    } else {
        for (qsizetype c = 0; c < chunks; ++c)
            work(c);
    }
    return nearest;
}

} // namespace

QList<Entry> entries(const ColorHistogram& histogram)
{
    QList<Entry> list;
    for (int bin = 0; bin < ColorHistogram::binCount; ++bin) {
        const quint32 count = histogram.count(bin);
        if (count == 0)
            continue;
        const float weight = static_cast<float>(count);
        list.append({static_cast<float>(histogram.sumR(bin)) / weight, static_cast<float>(histogram.sumG(bin)) / weight,
                     static_cast<float>(histogram.sumB(bin)) / weight, weight, bin});
    }
    return list;
}

Box box(const QList<Entry>& entries, int low, int high)
{
    Box result{low, high, 0, 0.0f};
    if (high - low < 2)
        return result;
    float w = 0;
    float s[3] = {0, 0, 0};
    float q[3] = {0, 0, 0};
    for (int i = low; i < high; ++i) {
        const Entry& e = entries[i];
        w += e.weight;
        for (int c = 0; c < 3; ++c) {
            const float v = channel(e, c);
            s[c] += e.weight * v;
            q[c] += e.weight * v * v;
        }
    }
    float variance[3];
    for (int c = 0; c < 3; ++c)
        variance[c] = (q[c] - s[c] * s[c] / w) * channelWeight[c];
    int axis = variance[1] > variance[0] ? 1 : 0;
    if (variance[2] > std::max(variance[0], variance[1]))
        axis = 2;
    result.axis = axis;
    const float spread = variance[axis];
    result.spread = (std::isnan(spread) || spread < 0.0f) ? 0.0f : spread;
    return result;
}

QList<Colour> medianCut(QList<Entry>& entries, int colors)
{
    QList<Box> boxes{box(entries, 0, static_cast<int>(entries.size()))};
    while (boxes.size() < colors) {
        qsizetype pick = 0;
        for (qsizetype i = 1; i < boxes.size(); ++i)
            if (boxes[i].spread > boxes[pick].spread)
                pick = i;
        const Box chosen = boxes[pick];
        if (!(chosen.spread > 0.0f) || chosen.high - chosen.low < 2)
            break;

        const int axis = chosen.axis;
        std::sort(entries.begin() + chosen.low, entries.begin() + chosen.high, [axis](const Entry& a, const Entry& b) {
            const float va = channel(a, axis);
            const float vb = channel(b, axis);
            return va < vb || (va == vb && a.bin < b.bin);
        });

        float s = 0;
        float w = 0;
        for (int i = chosen.low; i < chosen.high; ++i) {
            s += entries[i].weight * channel(entries[i], axis);
            w += entries[i].weight;
        }
        float s1 = 0;
        float w1 = 0;
        float bestScore = -1.0f;
        int split = chosen.low + 1;
        for (int i = chosen.low + 1; i < chosen.high; ++i) {
            const Entry& moved = entries[i - 1];
            s1 += moved.weight * channel(moved, axis);
            w1 += moved.weight;
            const float score = s1 * s1 / w1 + (s - s1) * (s - s1) / (w - w1);
            if (score > bestScore) {
                bestScore = score;
                split = i;
            }
        }
        boxes[pick] = box(entries, chosen.low, split);
        boxes.append(box(entries, split, chosen.high));
    }

    QList<Colour> colours;
    colours.reserve(boxes.size());
    for (const Box& b : boxes) {
        float w = 0;
        float s[3] = {0, 0, 0};
        for (int i = b.low; i < b.high; ++i) {
            const Entry& e = entries[i];
            w += e.weight;
            s[0] += e.weight * e.r;
            s[1] += e.weight * e.g;
            s[2] += e.weight * e.b;
        }
        colours.append({s[0] / w, s[1] / w, s[2] / w});
    }
    return colours;
}

void refine(QList<Colour>& colors, const QList<Entry>& entries, int rounds)
{
    const int n = static_cast<int>(colors.size());
    QList<float> sums(4 * n);
    for (int round = 0; round < rounds; ++round) {
        ColourTable table(n);
        for (int k = 0; k < n; ++k)
            table.set(k, colors[k][0], colors[k][1], colors[k][2]);
        const QList<int> nearest = nearestOfEach(table, entries);

        std::fill(sums.begin(), sums.end(), 0.0f);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            float* sum = &sums[4 * nearest[i]];
            sum[0] += e.weight * e.r;
            sum[1] += e.weight * e.g;
            sum[2] += e.weight * e.b;
            sum[3] += e.weight;
        }
        for (int k = 0; k < n; ++k) {
            const float* sum = &sums[4 * k];
            if (sum[3] > 0.0f)
                colors[k] = {sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3]};
        }
    }
}

Palette palette(const ColorHistogram& histogram, int colors)
{
    const int target = std::clamp(colors, 2, 256);
    QList<Entry> list = entries(histogram);
    if (list.isEmpty())
        return Palette{QByteArray(3, '\0')};

    QList<Colour> colours;
    if (list.size() > target) {
        colours = medianCut(list, target);
        refine(colours, list, 3);
    } else {
        for (const Entry& e : list)
            colours.append({e.r, e.g, e.b});
    }

    Palette result;
    QList<int> taken;
    for (const Colour& c : colours) {
        const quint8 r = toByte(c[0]);
        const quint8 g = toByte(c[1]);
        const quint8 b = toByte(c[2]);
        const int key = r * 65536 + g * 256 + b;
        if (taken.contains(key))
            continue;
        taken.append(key);
        result.rgb.append(static_cast<char>(r));
        result.rgb.append(static_cast<char>(g));
        result.rgb.append(static_cast<char>(b));
    }
    return result;
}

} // namespace Loopra::Quantizer
