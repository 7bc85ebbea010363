#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Leafrin {

// The notch jobs checked end to end, the way the notch runs them: files of
// its own in a "Leafrin-chipcheck-" folder, the job lists asked for, the
// jobs run on the real files and what they made inspected, with the words
// going to an in-memory clipboard of the run's own, never the user's.
// Prints "PASS  chip: name" with "  [detail]" when there is one, then "All
// chip checks passed." or "N chip check(s) FAILED."; the folder is removed
// on every way out. Main thread; the checks themselves run on a worker
// meanwhile, and a run that outlasts its limit is cancelled at the next
// step and waited for before it answers.
class ChipCheck {
public:
    static bool run();
    // The same in the given folder (made by the run). Past the limit the
    // checks stop at their next step with a failure line; the step under
    // way is waited for, so nothing of the run goes on after it returns.
    static bool run(const QString& folder, std::chrono::milliseconds limit);

    static constexpr std::chrono::minutes limit{3};

    // The check's line, without the line feed.
    static QString line(const QString& name, bool passed, const QString& detail = QString());
    static QString closingLine(int failures);

    // Fixtures.
    // One page per text, the text as one line of 22 pt type near the top.
    static bool writeTextPDF(const QUrl& file, const QStringList& pages);
    // White, the text in 80 px semibold black from (80, 260) up from the bottom left.
    static QImage textPicture(const QString& text, int width, int height);
    // Every byte, the fourth too, from one 64-bit generator started at 42.
    static QImage noisePicture(int width, int height);
    // The names in the folder; none when it cannot be listed.
    static std::optional<QStringList> folderNames(const QUrl& folder);

    // The SHA-256 of the whole file in lower-case hex; empty when it cannot be read.
    static QString digest(const QUrl& file);
    // True when every file has a digest taken before, it is not empty (the
    // file could be read) and the file still has it.
    static bool unchanged(const QHash<QUrl, QString>& before, const QList<QUrl>& files);
};

} // namespace Leafrin
