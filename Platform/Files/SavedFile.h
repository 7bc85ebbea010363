#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace Platform {

// A file written at the place the user chose in a save panel. The bytes go
// whole under a temporary name beside it and are renamed over the path, so
// a failure leaves what was there as it was. Qt keeps no error number of its
// own: the failure carries the system's error of the step that failed, taken
// right after it (a full disk may show only at the last steps).
struct SavedFile {
    struct Failure {
        int error = 0;  // the step's errno; 0 when it set none (a folder in the way)
        QString words;  // Qt's own words for the failure

        // The plain sentence for the error, else Qt's words in a sentence of ours.
        QString reason() const;
    };

    // None when every byte was written and the file has its name.
    static std::optional<Failure> write(const QString& path, const QByteArray& bytes);
};

} // namespace Platform
