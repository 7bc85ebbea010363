#pragma once

#include <QByteArray>

namespace Loopra {

// The colours of a GIF as consecutive R, G, B bytes; colour k is bytes 3k...3k+2.
struct Palette {
    QByteArray rgb;

    int count() const { return static_cast<int>(rgb.size() / 3); }
    int red(int k) const { return static_cast<unsigned char>(rgb[3 * k]); }
    int green(int k) const { return static_cast<unsigned char>(rgb[3 * k + 1]); }
    int blue(int k) const { return static_cast<unsigned char>(rgb[3 * k + 2]); }

    friend bool operator==(const Palette&, const Palette&) = default;
};

} // namespace Loopra
