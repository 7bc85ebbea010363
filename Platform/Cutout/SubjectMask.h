#pragma once

#include <QImage>

namespace Platform {

// What the cut-out service found in a picture.
struct SubjectMask {
    enum class Status {
        found,         // a subject: the mask is set
        nothingFound,  // the mask would cover almost nothing or almost everything
        failed,        // the picture could not be looked at
    };

    Status status = Status::failed;
    // Same size as the picture; 255 on the subject, 0 on the background,
    // values between along its edge. Format_Grayscale8.
    QImage mask;
    // The share of the picture the subject covers, 0 to 1.
    double coverage = 0.0;
    // Why it failed, when there is more to say than that the picture could
    // not be read (the vision module is missing).
    QString problem;
};

} // namespace Platform
