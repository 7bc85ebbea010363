#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace CatchApp {

// The file that has arrived in the desk's destination window.
struct Delivered {
    QString name;
    QString size;
    QImage picture;         // null: the windows draw a placeholder
    double progress = 0;    // arrival, 0 just dropped to 1 settled
    std::optional<qint64> bytes;  // its size, for the page to check
};

} // namespace CatchApp
