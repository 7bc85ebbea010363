#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// The arithmetic of libvips's horizontal Lanczos3 reduce of 8-bit pixels,
// sample for sample: its table of 65 sub-pixel masks in 12-bit fixed point,
// where each output pixel reads and which mask it takes, and the rounding
// and clipping of each sum. libvips does it one sample at a time; here the
// same integer sums are also done on vectors, where the processor has them.
// Integer sums come out the same in any order, so every way gives the same
// bytes.
class ReduceKernel {
public:
    // The instructions a row is done with.
    enum class Isa { scalar, ssse3 };
    // The widest this processor runs.
    static Isa best();
    static bool runs(Isa isa);

    // shrink is at least 1 (what is left after any whole-pixel shrink);
    // offset is libvips's displacement of the input (a fraction of a
    // pixel); bands from 1 to 4.
    ReduceKernel(double shrink, double offset, int bands, Isa isa);

    // Points in each mask.
    int taps() const { return m_taps; }
    double shrink() const { return m_shrink; }
    double offset() const { return m_offset; }
    int bands() const { return m_bands; }

    // The span of input pixels libvips asks for to make count output pixels
    // from left on: its first pixel and its width.
    void span(int left, int count, int* spanLeft, int* spanWidth) const;

    // For the output pixels from left on, count of them: the first input
    // pixel each reads and the mask it weighs them with. libvips steps a
    // position from the left of each piece it makes, so this follows the
    // same steps from the same left.
    void place(int left, int count, int* first, int* mask) const;

    // One row of count output pixels placed as above. row holds the input
    // pixels from rowLeft on, rowBytes of them readable.
    void reduceRow(const std::uint8_t* row, int rowLeft, std::size_t rowBytes, const int* first, const int* mask,
                   int count, std::uint8_t* out) const;

private:
    // The pixels from start on with vector loads that stay in the row.
    int vectorCount(const int* first, int count, int rowLeft, std::size_t rowBytes) const;
    void scalarPixels(const std::uint8_t* row, int rowLeft, const int* first, const int* mask, int from, int to,
                      std::uint8_t* out) const;

    double m_shrink;
    double m_offset;
    int m_bands;
    int m_taps = 0;
    Isa m_isa;
    // libvips's masks, m_taps integers each.
    std::vector<int> m_masks;
    // The masks laid out for the vector code (16-bit weights), and the bytes
    // from a pixel's first input sample that its vector loads read.
    std::vector<std::int16_t> m_vectorMasks;
    int m_vectorGroups = 0;
    std::size_t m_reach = 0;
};

} // namespace Platform
