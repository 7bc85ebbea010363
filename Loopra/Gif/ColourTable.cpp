#include "Loopra/Gif/ColourTable.h"

#include <cfloat>
#include <cstring>
#include <limits>

namespace Loopra {

namespace {

typedef float Floats4 __attribute__((vector_size(16)));
typedef int Ints4 __attribute__((vector_size(16)));

Floats4 load(const float* p)
{
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int paddedSize(int count)
{
    return (count + 3) & ~3;
}

} // namespace

ColourTable::ColourTable(int count)
    : m_count(count),
      m_r(paddedSize(count), std::numeric_limits<float>::quiet_NaN()),
      m_g(paddedSize(count), std::numeric_limits<float>::quiet_NaN()),
      m_b(paddedSize(count), std::numeric_limits<float>::quiet_NaN())
{
}

void ColourTable::set(int k, float r, float g, float b)
{
    m_r[k] = r;
    m_g[k] = g;
    m_b[k] = b;
}

int ColourTable::nearest(float r, float g, float b) const
{
    const int padded = static_cast<int>(m_r.size());
    const Floats4 pr = {r, r, r, r};
    const Floats4 pg = {g, g, g, g};
    const Floats4 pb = {b, b, b, b};
    const Floats4 two = {2, 2, 2, 2};
    const Floats4 four = {4, 4, 4, 4};
    const Floats4 three = {3, 3, 3, 3};
    Floats4 best = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    Ints4 bestIndex = {0, 0, 0, 0};
    Ints4 index = {0, 1, 2, 3};
    const Ints4 step = {4, 4, 4, 4};
    for (int k = 0; k < padded; k += 4) {
        const Floats4 dr = load(&m_r[k]) - pr;
        const Floats4 dg = load(&m_g[k]) - pg;
        const Floats4 db = load(&m_b[k]) - pb;
        const Floats4 d = two * dr * dr + four * dg * dg + three * db * db;
        // Strictly nearer only, so each lane keeps its first minimum.
        const Ints4 nearer = d < best;
        best = nearer ? d : best;
        bestIndex = nearer ? index : bestIndex;
        index += step;
    }
    // Lanes hold interleaved colours: the smallest distance wins, then the lowest index.
    int answer = bestIndex[0];
    float answerDistance = best[0];
    for (int lane = 1; lane < 4; ++lane) {
        if (best[lane] < answerDistance || (best[lane] == answerDistance && bestIndex[lane] < answer)) {
            answer = bestIndex[lane];
            answerDistance = best[lane];
        }
    }
    return answer;
}

} // namespace Loopra
