#pragma once

#include <QString>

namespace Kadrel {

// The value texts beside the framer's sliders.
struct SliderText {
    // The whole number nearest to value x 100 and "%": 0.125 reads "13%".
    static QString percent(double value);
    // "Off" below 0.5, else the nearest whole number and " pt".
    static QString points(double value);
    // "Off" below 0.01, else the percent text.
    static QString shadow(double value);
};

} // namespace Kadrel
