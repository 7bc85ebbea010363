#pragma once

#include <QtGlobal>

#include <vector>

namespace Loopra {

// Colours laid out channel by channel for the nearest-colour search that the
// quantiser's refinement and the palette mapper both run, four colours per step.
// Distance: 2 dr² + 4 dg² + 3 db² in 32-bit floats; the first colour with the
// smallest distance wins. On whole-number channels every product and sum stays
// below 2^24, so the floats give exactly the integer distances.
class ColourTable {
public:
    ColourTable() = default;
    explicit ColourTable(int count);

    void set(int k, float r, float g, float b);
    int count() const { return m_count; }

    // Index of the nearest colour; 0 for an empty table.
    int nearest(float r, float g, float b) const;

private:
    int m_count = 0;
    // Padded to whole steps with NaN, which never compares nearer.
    std::vector<float> m_r, m_g, m_b;
};

} // namespace Loopra
