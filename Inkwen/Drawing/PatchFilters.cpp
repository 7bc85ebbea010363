#include "Inkwen/Drawing/PatchFilters.h"

#include <algorithm>
#include <cmath>

namespace Inkwen {

qint64 PatchFilters::blockSize(qint64 width, qint64 height, double unit)
{
    return qint64(std::round(std::min(36 * unit, std::max(14 * unit, double(std::min(width, height)) / 5))));
}

std::vector<qint64> PatchFilters::cellEdges(qint64 length, qint64 count)
{
    const qint64 cells = (length < 2 || count < 2) ? 1 : std::min(length, count);
    std::vector<qint64> edges;
    edges.reserve(size_t(cells + 1));
    for (qint64 k = 0; k <= cells; ++k)
        edges.push_back(qint64(std::round(double(length) * double(k) / double(cells))));
    return edges;
}

std::vector<qint64> PatchFilters::cellEdgesForBlock(qint64 length, qint64 block)
{
    const qint64 n = std::max<qint64>(1, qint64(std::round(double(length) / double(std::max<qint64>(block, 1)))));
    return cellEdges(length, n);
}

void PatchFilters::pixelate(std::vector<std::uint8_t>& bytes, const std::vector<qint64>& rows,
                            const std::vector<qint64>& columns, qint64 width)
{
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (size_t c = 0; c + 1 < columns.size(); ++c) {
            const qint64 y0 = rows[r], y1 = rows[r + 1], x0 = columns[c], x1 = columns[c + 1];
            if (y1 <= y0 || x1 <= x0)
                continue;
            qint64 sums[4] = {0, 0, 0, 0};
            for (qint64 y = y0; y < y1; ++y)
                for (qint64 x = x0; x < x1; ++x)
                    for (int ch = 0; ch < 4; ++ch)
                        sums[ch] += bytes[size_t((y * width + x) * 4 + ch)];
            const qint64 n = (y1 - y0) * (x1 - x0);
            std::uint8_t mean[4];
            for (int ch = 0; ch < 4; ++ch)
                mean[ch] = std::uint8_t((sums[ch] + n / 2) / n);
            for (qint64 y = y0; y < y1; ++y)
                for (qint64 x = x0; x < x1; ++x)
                    for (int ch = 0; ch < 4; ++ch)
                        bytes[size_t((y * width + x) * 4 + ch)] = mean[ch];
        }
    }
}

double PatchFilters::blurRadius(qint64 width, qint64 height, double unit)
{
    return std::min(48 * unit, std::max(12 * unit, 0.2 * double(std::min(width, height))));
}

PatchFilters::BlurGrid PatchFilters::blurGrid(qint64 width, qint64 height, double radius)
{
    BlurGrid grid;
    grid.factor = std::max<qint64>(1, qint64(radius / 3));
    grid.width = std::max<qint64>(1, (width + grid.factor - 1) / grid.factor);
    grid.height = std::max<qint64>(1, (height + grid.factor - 1) / grid.factor);
    grid.halfWidth = std::max<qint64>(1, qint64(std::round(radius / double(grid.factor))));
    return grid;
}

namespace {

// One running box pass along `count` cells spaced `stride` apart, edges repeated.
void boxPass(const float* in, float* out, qint64 count, qint64 stride, qint64 h)
{
    const float scale = 1.0f / float(2 * h + 1);
    for (int ch = 0; ch < 4; ++ch) {
        const auto at = [&](qint64 i) { return in[std::clamp<qint64>(i, 0, count - 1) * stride + ch]; };
        float sum = 0;
        for (qint64 i = -h; i <= h; ++i)
            sum += at(i);
        for (qint64 i = 0; i < count; ++i) {
            out[i * stride + ch] = sum * scale;
            sum += at(i + h + 1) - at(i - h);
        }
    }
}

} // namespace

Bitmap PatchFilters::blur(const Bitmap& bitmap, double radius)
{
    const qint64 W = bitmap.width, H = bitmap.height;
    if (W <= 0 || H <= 0)
        return bitmap;
    const BlurGrid g = blurGrid(W, H, radius);
    const qint64 gw = g.width, gh = g.height, h = g.halfWidth;
    const std::vector<qint64> xs = cellEdges(W, gw), ys = cellEdges(H, gh);
    // cellEdges may give fewer cells than asked only when W < gw, which
    // ceil(W / b) never is; the grid follows the edges to be safe.
    const qint64 cols = qint64(xs.size()) - 1, rows = qint64(ys.size()) - 1;

    std::vector<float> grid(size_t(cols * rows * 4)), spare(grid.size());
    for (qint64 r = 0; r < rows; ++r) {
        const qint64 y0 = ys[size_t(r)], y1 = std::max(ys[size_t(r + 1)], y0 + 1);
        for (qint64 c = 0; c < cols; ++c) {
            const qint64 x0 = xs[size_t(c)], x1 = std::max(xs[size_t(c + 1)], x0 + 1);
            float sums[4] = {0, 0, 0, 0};
            for (qint64 y = y0; y < std::min(y1, H); ++y)
                for (qint64 x = x0; x < std::min(x1, W); ++x)
                    for (int ch = 0; ch < 4; ++ch)
                        sums[ch] += float(bitmap.bytes[size_t((y * W + x) * 4 + ch)]);
            const float n = float((std::min(y1, H) - y0) * (std::min(x1, W) - x0));
            for (int ch = 0; ch < 4; ++ch)
                grid[size_t((r * cols + c) * 4 + ch)] = n > 0 ? sums[ch] / n : 0;
        }
    }

    for (int pass = 0; pass < 3; ++pass) {
        for (qint64 r = 0; r < rows; ++r)
            boxPass(grid.data() + r * cols * 4, spare.data() + r * cols * 4, cols, 4, h);
        for (qint64 c = 0; c < cols; ++c)
            boxPass(spare.data() + c * 4, grid.data() + c * 4, rows, cols * 4, h);
    }

    Bitmap result;
    result.width = W;
    result.height = H;
    result.bytes.resize(bitmap.bytes.size());
    const auto cell = [&](qint64 r, qint64 c, int ch) { return grid[size_t((r * cols + c) * 4 + ch)]; };
    for (qint64 y = 0; y < H; ++y) {
        const float sy = (float(y) + 0.5f) * float(rows) / float(H) - 0.5f;
        const qint64 y0 = std::clamp<qint64>(qint64(std::floor(sy)), 0, rows - 1);
        const qint64 y1 = std::min(y0 + 1, rows - 1);
        const float fy = std::clamp(sy - float(y0), 0.0f, 1.0f);
        for (qint64 x = 0; x < W; ++x) {
            const float sx = (float(x) + 0.5f) * float(cols) / float(W) - 0.5f;
            const qint64 x0 = std::clamp<qint64>(qint64(std::floor(sx)), 0, cols - 1);
            const qint64 x1 = std::min(x0 + 1, cols - 1);
            const float fx = std::clamp(sx - float(x0), 0.0f, 1.0f);
            for (int ch = 0; ch < 4; ++ch) {
                const float top = cell(y0, x0, ch) + fx * (cell(y0, x1, ch) - cell(y0, x0, ch));
                const float bottom = cell(y1, x0, ch) + fx * (cell(y1, x1, ch) - cell(y1, x0, ch));
                const float value = top + fy * (bottom - top);
                result.bytes[size_t((y * W + x) * 4 + ch)] = std::uint8_t(std::clamp(std::round(value), 0.0f, 255.0f));
            }
        }
    }
    return result;
}

} // namespace Inkwen
