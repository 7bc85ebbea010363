#pragma once

#include "Platform/Text/RecognizedLine.h"
#include "Platform/Text/TextRecognitionOptions.h"

#include <QImage>
#include <QList>
#include <optional>

namespace Platform {

// Text recognition over Tesseract 5 (LSTM engine): the lines of text in a
// picture with their boxes and confidence.
//
// Engines are kept while reads keep coming (one left idle for two minutes is
// let go, with the memory of its model) and reused by later reads on any
// thread (starting one loads its model, a fraction of a second); a read
// has its engine to itself, so any number of threads may read at once, and
// there are never more engines than reads that ran at once, or than were
// asked to be started ahead. Nothing here touches a widget.
struct TextRecognizer {
    // The lines in the picture in the engine's reading order (block by block,
    // top to bottom), those below the options' confidence floor and those
    // without a single letter or digit (specks read as "'" or "|") left out.
    // Transparent parts of the picture are read as if on white. A null or
    // empty picture has no lines. Fails (none, with a message for the user
    // in *error) only when the engine cannot start, e.g. its language data
    // is missing.
    static std::optional<QList<RecognizedLine>> readLines(const QImage& picture,
                                                          const TextRecognitionOptions& options,
                                                          QString* error = nullptr);
    static std::optional<QList<RecognizedLine>> readLines(const QImage& picture, QString* error = nullptr);

    // Where the lines of text lie, found from the page layout alone, without
    // reading them: a small part of a read's work. Same order and failures
    // as readLines; the options' floor and single-line setting do not apply.
    static std::optional<QList<QRectF>> findLines(const QImage& picture, const TextRecognitionOptions& options = {},
                                                  QString* error = nullptr);

    // Empty when an engine for these languages can start; otherwise the
    // message readLines would fail with. Starts the engine when there is
    // none yet, so that the next read need not wait for it.
    static QString unavailableReason(const QString& languages = QStringLiteral("eng"));

    // Starts engines until that many exist for these languages, so that as
    // many reads may run at once without each loading a model. A read that
    // finds no idle engine while one is being started here waits for it.
    // Blocking: for a worker thread.
    static void startEngines(const QString& languages, qsizetype count);

    // Starts an engine for these languages on a thread of its own unless one
    // exists or is being started, so that a read about to come finds its
    // model loaded. Returns at once: for the main thread.
    static void prepareEngine(const QString& languages = QStringLiteral("eng"));
    // The same for that many engines, for as many reads at once.
    static void prepareEngines(const QString& languages, qsizetype count);
    // Waits for the engines prepared with the two above to have started.
    static void waitForPreparedEngines();

    // How many engines are kept, started, for reads to come.
    static qsizetype idleEngines();
    // How many engines were started, whether still kept or let go since.
    static qsizetype startedEngines();
};

} // namespace Platform
