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
//
// A link at the path is followed, as the file manager would, except where
// another user could have put it: in a shared folder with the sticky bit
// (/tmp and the like), a link is followed only when it is the user's own or
// the folder owner's, the rule the kernel itself keeps there. Otherwise a
// link planted under the name a save is about to take would have the save
// replace, or make, a file of the user's wherever it points.
struct SavedFile {
    struct Failure {
        int error = 0;  // the step's errno; 0 when it set none (a folder in the way)
        QString words;  // Qt's own words for the failure
        // A whole sentence of ours when the save was refused before anything
        // was written, or when the error alone would say the wrong thing (a
        // save whose folder is gone is told "No such file"); `error` then
        // holds the kernel's answer for the same refusal.
        QString refusal = {};

        // The refusal, else the plain sentence for the error, else Qt's words
        // in a sentence of ours.
        QString reason() const;
    };

    // None when every byte was written and the file has its name.
    static std::optional<Failure> write(const QString& path, const QByteArray& bytes);
};

} // namespace Platform
