#pragma once

#include "Loopra/Gif/PaletteMapper.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace Loopra {

// Maps an RGBX frame to palette indices, plainly in row order or with
// serpentine Floyd–Steinberg error diffusion, and hands every mapped pixel's
// (pixel number, index) to the caller. `mask`, when given, holds one byte per
// pixel; a non-zero byte leaves the pixel out entirely. Errors are kept 16
// times their value in whole numbers and start at 0 for every frame.
class FrameQuantizer {
public:
    FrameQuantizer(int width, int height, PaletteMapper* mapper, bool dither);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool dither() const { return m_dither; }

    // `frame` holds exactly width × height × 4 bytes.
    template <typename Each>
    void quantize(const uchar* frame, const uchar* mask, Each&& each)
    {
        if (!m_dither) {
            const PaletteMapper::Lookup lookup(*m_mapper);
            const int count = m_width * m_height;
            for (int p = 0; p < count; ++p) {
                if (mask && mask[p])
                    continue;
                const uchar* s = frame + 4 * p;
                each(p, lookup(s[0], s[1], s[2]));
            }
            return;
        }
        std::fill(m_errors.begin(), m_errors.end(), 0);
        ditherFloydSteinberg(frame, mask, each);
    }

    template <typename Each>
    void quantize(const QByteArray& frame, const uchar* mask, Each&& each)
    {
        quantize(reinterpret_cast<const uchar*>(frame.constData()), mask, each);
    }

    // Even rows run left to right, odd rows right to left. A masked pixel
    // neither takes error nor passes any on. The errors must be zero.
    template <typename Each>
    void ditherFloydSteinberg(const uchar* frame, const uchar* mask, Each&& each)
    {
        const PaletteMapper::Lookup lookup(*m_mapper);
        const int* colours = m_colours.data();
        int* errors = m_errors.data();
        const int rowLength = (m_width + 2) * 3;
        for (int y = 0; y < m_height; ++y) {
            int* current = errors + (y % 2) * rowLength;
            int* next = errors + ((y + 1) % 2) * rowLength;
            std::fill(next, next + rowLength, 0);
            const int direction = (y % 2 == 0) ? 1 : -1;
            const int dir3 = 3 * direction;
            const int rowStart = y * m_width;
            for (int i = 0; i < m_width; ++i) {
                const int x = direction > 0 ? i : m_width - 1 - i;
                const int p = rowStart + x;
                if (mask && mask[p])
                    continue;
                const uchar* s = frame + 4 * p;
                int* here = current + (x + 1) * 3;
                int* below = next + (x + 1) * 3;
                const int r = std::clamp(s[0] + here[0] / 16, 0, 255);
                const int g = std::clamp(s[1] + here[1] / 16, 0, 255);
                const int b = std::clamp(s[2] + here[2] / 16, 0, 255);
                const int index = lookup(r, g, b);
                each(p, index);
                const int* colour = colours + 3 * index;
                const int d[3] = {r - colour[0], g - colour[1], b - colour[2]};
                for (int c = 0; c < 3; ++c) {
                    here[dir3 + c] += 7 * d[c];
                    below[-dir3 + c] += 3 * d[c];
                    below[c] += 5 * d[c];
                    below[dir3 + c] += d[c];
                }
            }
        }
    }

private:
    int m_width;
    int m_height;
    PaletteMapper* m_mapper;
    bool m_dither;
    std::vector<int> m_errors;
    std::vector<int> m_colours;
};

} // namespace Loopra
