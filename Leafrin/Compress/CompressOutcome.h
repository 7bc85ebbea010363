#pragma once

#include <QByteArray>

namespace Leafrin {

// What one compression gave.
struct CompressOutcome {
    QByteArray data;          // the smaller PDF, or the input unchanged
    qint64 originalBytes = 0; // size of the input
    bool shrunk = false;      // data is a compressed PDF smaller than the input

    // The share saved: 0 for an empty input or an unshrunk outcome.
    double saving() const
    {
        if (originalBytes <= 0)
            return 0;
        return 1.0 - static_cast<double>(data.size()) / static_cast<double>(originalBytes);
    }
};

} // namespace Leafrin
