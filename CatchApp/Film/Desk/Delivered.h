#pragma once

#include <QImage>
#include <QString>

namespace CatchApp {

// The file that has arrived in the desk's destination window.
struct Delivered {
    QString name;
    QString size;
    QImage picture;         // null: the windows draw a placeholder
    double progress = 0;    // arrival, 0 just dropped to 1 settled
};

} // namespace CatchApp
