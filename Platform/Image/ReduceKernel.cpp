#include "Platform/Image/ReduceKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define KESP_REDUCE_X86 1
#include <immintrin.h>
#endif

// This file is compiled with floating-point contraction off (see the
// module's CMakeLists): libvips is built for plain x86-64, so its positions
// and masks are worked out with separate multiplies and adds, never fused.

namespace Platform {
namespace {

// libvips's sub-pixel steps per pixel, and the binary places of its
// fixed-point weights.
constexpr int kSubpixels = 64;
constexpr int kWeightShift = 12;
constexpr int kWeightScale = 1 << kWeightShift;
constexpr int kLobes = 3;
constexpr double kPi = 3.14159265358979323846;

int lanczosTaps(double shrink) { return static_cast<int>(2 * std::rint(kLobes * shrink) + 1); }

// The Lanczos3 weights at sub-pixel position x, summing to 1, worked out in
// the order libvips works them out so that every double comes out the same.
void lanczosMask(double* weights, int taps, double shrink, double x)
{
    const double half = x + taps / 2.0 - 1;
    double sum = 0;
    for (int i = 0; i < taps; ++i) {
        const double xp = (i - half) / shrink;
        double l;
        if (xp == 0.0)
            l = 1.0;
        else if (xp < -kLobes || xp > kLobes)
            l = 0.0;
        else
            l = static_cast<double>(kLobes) * std::sin(kPi * xp) * std::sin(kPi * xp / static_cast<double>(kLobes))
                / (kPi * kPi * xp * xp);
        weights[i] = l;
        sum += l;
    }
    for (int i = 0; i < taps; ++i)
        weights[i] /= sum;
}

int roundedSample(int sum) { return std::clamp((sum + (kWeightScale >> 1)) >> kWeightShift, 0, 255); }

#ifdef KESP_REDUCE_X86

// Byte picks that spread two neighbouring pixels' samples of each band side
// by side in 16-bit lanes (bands past the picture's get zeros), so that one
// multiply-add weighs both pixels of every band: pair 0 picks the pixels at
// 0 and 1 of a load, pair 1 those at 2 and 3.
__attribute__((target("ssse3"))) __m128i pairPick(int bands, int pair)
{
    alignas(16) std::uint8_t pick[16];
    for (int band = 0; band < 4; ++band) {
        const bool inside = band < bands;
        pick[4 * band] = inside ? static_cast<std::uint8_t>(2 * pair * bands + band) : 0x80;
        pick[4 * band + 1] = 0x80;
        pick[4 * band + 2] = inside ? static_cast<std::uint8_t>((2 * pair + 1) * bands + band) : 0x80;
        pick[4 * band + 3] = 0x80;
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(pick));
}

// Four pixels' band sums (32-bit lanes of each vector) rounded, clipped and
// packed into 16 bytes, four bands per pixel.
__attribute__((target("ssse3"))) __m128i packedFour(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const __m128i half = _mm_set1_epi32(kWeightScale >> 1);
    a = _mm_srai_epi32(_mm_add_epi32(a, half), kWeightShift);
    b = _mm_srai_epi32(_mm_add_epi32(b, half), kWeightShift);
    c = _mm_srai_epi32(_mm_add_epi32(c, half), kWeightShift);
    d = _mm_srai_epi32(_mm_add_epi32(d, half), kWeightShift);
    // Saturating to 16 and then to 8 bits clips as libvips does.
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

// Stores four pixels of 2, 3 or 4 bands from packedFour's bytes.
__attribute__((target("ssse3"))) void storeFour(std::uint8_t* out, __m128i bytes, int bands)
{
    if (bands == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        return;
    }
    if (bands == 2) {
        const __m128i drop = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, drop));
        return;
    }
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    bytes = _mm_shuffle_epi8(bytes, drop);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
    std::memcpy(out + 8, &last, 4);
}

// One pixel of 2 to 4 bands: its band sums in the 32-bit lanes. Each load
// takes four input pixels, weighed two by two.
__attribute__((target("ssse3"))) inline __m128i
bandSumsSsse3(const std::uint8_t* p, const std::int16_t* weights, int groups, int step, __m128i pick0, __m128i pick1)
{
    __m128i sum0 = _mm_setzero_si128();
    __m128i sum1 = _mm_setzero_si128();
    for (int g = 0; g < groups; ++g) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + g * step));
        const auto* w = reinterpret_cast<const __m128i*>(weights + 16 * g);
        sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_shuffle_epi8(pixels, pick0), _mm_loadu_si128(w)));
        sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_shuffle_epi8(pixels, pick1), _mm_loadu_si128(w + 1)));
    }
    return _mm_add_epi32(sum0, sum1);
}

// One pixel of 1 band: four partial sums. Each load takes sixteen input
// pixels.
__attribute__((target("ssse3"))) inline __m128i greySumsSsse3(const std::uint8_t* p, const std::int16_t* weights,
                                                              int groups)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_setzero_si128();
    for (int g = 0; g < groups; ++g) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g));
        const auto* w = reinterpret_cast<const __m128i*>(weights + 16 * g);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), _mm_loadu_si128(w)));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), _mm_loadu_si128(w + 1)));
    }
    return sum;
}

// Whole fours of pixels from 0 on; returns how many it made.
__attribute__((target("ssse3"))) int fourPixelsSsse3(const std::uint8_t* row, int rowLeft, const int* first,
                                                     const int* mask, int count, int bands,
                                                     const std::int16_t* weights, int groups, std::uint8_t* out)
{
    const int four = count & ~3;
    const int perMask = 16 * groups;
    const auto at = [&](int x) { return row + static_cast<std::ptrdiff_t>(first[x] - rowLeft) * bands; };
    if (bands == 1) {
        for (int x = 0; x < four; x += 4) {
            const __m128i a = greySumsSsse3(at(x), weights + mask[x] * perMask, groups);
            const __m128i b = greySumsSsse3(at(x + 1), weights + mask[x + 1] * perMask, groups);
            const __m128i c = greySumsSsse3(at(x + 2), weights + mask[x + 2] * perMask, groups);
            const __m128i d = greySumsSsse3(at(x + 3), weights + mask[x + 3] * perMask, groups);
            const __m128i sums = _mm_hadd_epi32(_mm_hadd_epi32(a, b), _mm_hadd_epi32(c, d));
            const __m128i bytes = packedFour(sums, sums, sums, sums);
            const int four8 = _mm_cvtsi128_si32(bytes);
            std::memcpy(out + x, &four8, 4);
        }
        return four;
    }
    const __m128i pick0 = pairPick(bands, 0);
    const __m128i pick1 = pairPick(bands, 1);
    const int step = 4 * bands;
    for (int x = 0; x < four; x += 4) {
        const __m128i a = bandSumsSsse3(at(x), weights + mask[x] * perMask, groups, step, pick0, pick1);
        const __m128i b = bandSumsSsse3(at(x + 1), weights + mask[x + 1] * perMask, groups, step, pick0, pick1);
        const __m128i c = bandSumsSsse3(at(x + 2), weights + mask[x + 2] * perMask, groups, step, pick0, pick1);
        const __m128i d = bandSumsSsse3(at(x + 3), weights + mask[x + 3] * perMask, groups, step, pick0, pick1);
        storeFour(out + static_cast<std::ptrdiff_t>(x) * bands, packedFour(a, b, c, d), bands);
    }
    return four;
}

#endif

} // namespace

bool ReduceKernel::runs(Isa isa)
{
    switch (isa) {
    case Isa::scalar:
        return true;
#ifdef KESP_REDUCE_X86
    case Isa::ssse3:
        return __builtin_cpu_supports("ssse3");
#else
    case Isa::ssse3:
        return false;
#endif
    }
    return false;
}

ReduceKernel::Isa ReduceKernel::best()
{
    return runs(Isa::ssse3) ? Isa::ssse3 : Isa::scalar;
}

ReduceKernel::ReduceKernel(double shrink, double offset, int bands, Isa isa)
    : m_shrink(shrink), m_offset(offset), m_bands(bands), m_isa(runs(isa) ? isa : Isa::scalar)
{
    m_taps = lanczosTaps(shrink);
    m_masks.resize(static_cast<std::size_t>(kSubpixels + 1) * static_cast<std::size_t>(m_taps));
    std::vector<double> weights(static_cast<std::size_t>(m_taps));
    for (int t = 0; t <= kSubpixels; ++t) {
        lanczosMask(weights.data(), m_taps, shrink, static_cast<double>(static_cast<float>(t) / kSubpixels));
        for (int i = 0; i < m_taps; ++i)
            m_masks[static_cast<std::size_t>(t * m_taps + i)] = static_cast<int>(weights[static_cast<std::size_t>(i)]
                                                                                 * kWeightScale);
    }
    // 16-bit weights hold every Lanczos3 mask; a sum of 8-bit samples so
    // weighed stays far inside 32 bits.
    const bool narrow = std::all_of(m_masks.begin(), m_masks.end(), [](int w) { return w >= -32768 && w <= 32767; });
    if (!narrow || bands < 1 || bands > 4)
        m_isa = Isa::scalar;
    if (m_isa == Isa::scalar)
        return;
    // Grey: sixteen pixels a load, their weights in order. More bands: four
    // pixels a load, each pair's two weights repeated for every band.
    const int perLoad = bands == 1 ? 16 : 4;
    m_vectorGroups = (m_taps + perLoad - 1) / perLoad;
    const int perMask = 16 * m_vectorGroups;
    m_vectorMasks.assign(static_cast<std::size_t>((kSubpixels + 1) * perMask), 0);
    for (int t = 0; t <= kSubpixels; ++t) {
        const int* mask = m_masks.data() + t * m_taps;
        std::int16_t* laid = m_vectorMasks.data() + t * perMask;
        const auto weight = [&](int i) { return i < m_taps ? static_cast<std::int16_t>(mask[i]) : std::int16_t(0); };
        for (int g = 0; g < m_vectorGroups; ++g) {
            for (int lane = 0; lane < 16; ++lane) {
                if (bands == 1)
                    laid[16 * g + lane] = weight(16 * g + lane);
                else
                    laid[16 * g + lane] = weight(4 * g + 2 * (lane / 8) + lane % 2);
            }
        }
    }
    m_reach = bands == 1 ? static_cast<std::size_t>(16 * m_vectorGroups)
                         : static_cast<std::size_t>(4 * (m_vectorGroups - 1) * bands + 16);
}

void ReduceKernel::span(int left, int count, int* spanLeft, int* spanWidth) const
{
    *spanLeft = static_cast<int>(left * m_shrink - m_offset);
    *spanWidth = static_cast<int>(count * m_shrink + m_taps);
}

void ReduceKernel::place(int left, int count, int* first, int* mask) const
{
    double x = (left + 0.5) * m_shrink - 0.5 - m_offset;
    for (int i = 0; i < count; ++i) {
        first[i] = static_cast<int>(x);
        const int subpixel = static_cast<int>(x * kSubpixels * 2) & (kSubpixels * 2 - 1);
        mask[i] = (subpixel + 1) >> 1;
        x += m_shrink;
    }
}

int ReduceKernel::vectorCount(const int* first, int count, int rowLeft, std::size_t rowBytes) const
{
    int safe = count;
    while (safe > 0
           && static_cast<std::size_t>(first[safe - 1] - rowLeft) * static_cast<std::size_t>(m_bands) + m_reach
                  > rowBytes)
        --safe;
    return safe;
}

void ReduceKernel::scalarPixels(const std::uint8_t* row, int rowLeft, const int* first, const int* mask, int from,
                                int to, std::uint8_t* out) const
{
    for (int x = from; x < to; ++x) {
        const int* weights = m_masks.data() + mask[x] * m_taps;
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(first[x] - rowLeft) * m_bands;
        for (int band = 0; band < m_bands; ++band) {
            int sum = 0;
            for (int i = 0; i < m_taps; ++i)
                sum += weights[i] * p[i * m_bands + band];
            out[x * m_bands + band] = static_cast<std::uint8_t>(roundedSample(sum));
        }
    }
}

void ReduceKernel::reduceRow(const std::uint8_t* row, int rowLeft, std::size_t rowBytes, const int* first,
                             const int* mask, int count, std::uint8_t* out) const
{
    int done = 0;
#ifdef KESP_REDUCE_X86
    if (m_isa != Isa::scalar)
        done = fourPixelsSsse3(row, rowLeft, first, mask, vectorCount(first, count, rowLeft, rowBytes), m_bands,
                               m_vectorMasks.data(), m_vectorGroups, out);
#endif
    scalarPixels(row, rowLeft, first, mask, done, count, out);
}

} // namespace Platform
