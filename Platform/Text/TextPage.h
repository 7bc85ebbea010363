#pragma once

#include "Platform/Text/RecognizedLine.h"
#include "Platform/Text/TextRecognitionOptions.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <memory>
#include <optional>

namespace Platform {

class TextEngine;

// One picture handed to a text engine (Tesseract 5, LSTM), looked at in up to
// two steps: where its lines lie, then what they say. Reading goes on from
// the layout the first step found instead of finding it again.
//
// Engines are kept while pages keep coming and lent to one page at a time
// (starting one loads its model, a fraction of a second), so any number of
// threads may read at once and there are never more engines than pages that
// were open at once, or than were asked to be started ahead; one left idle
// for two minutes is let go (EngineShelf). A page is used on one thread.
// Nothing here touches a widget.
class TextPage {
public:
    TextPage(const QImage& picture, const TextRecognitionOptions& options);
    ~TextPage();
    TextPage(const TextPage&) = delete;
    TextPage& operator=(const TextPage&) = delete;

    // Where the lines of text lie, from the page layout alone, in reading
    // order (with the single-line option, the whole picture is one line).
    // Fails (none, with a message for the user in *error) only when the
    // engine cannot start.
    std::optional<QList<QRectF>> findLines(QString* error = nullptr);
    // The lines in the engine's reading order, as TextRecognizer::readLines
    // describes them. A page is read once: the engine lets go of the
    // picture afterwards, and a second read fails.
    std::optional<QList<RecognizedLine>> readLines(QString* error = nullptr);

    // Empty when an engine for these languages can start; otherwise the
    // message the reading would fail with. Starts the engine when there is
    // none yet, so that the next read need not wait for it.
    static QString unavailableReason(const QString& languages);
    // Starts engines for these languages until that many exist, idle or
    // lent, and keeps them for pages to come; several started at once on
    // different threads load their models side by side. A page that finds
    // no idle engine while one is being started here waits for it rather
    // than starting another. Blocking: for a worker thread.
    static void startEngines(const QString& languages, qsizetype count);
    // Starts engines for these languages, on threads of their own, until
    // that many exist, idle, lent or being started; returns at once.
    static void prepareEngines(const QString& languages, qsizetype count);
    // Waits for the engines prepareEngines() is starting.
    static void waitForPreparedEngines();
    // How many engines are kept, started, for pages to come.
    static qsizetype idleEngines();
    // How many engines were started, whether still kept or let go since.
    static qsizetype startedEngines();
    // How many engines open pages hold.
    static qsizetype lentEngines();

    // What a page borrows; known only to the text code.
    struct Engine;

private:
    class EngineLoan;

    // The engine with the picture set, or none (and the reason).
    TextEngine* engine(QString* error);

    std::unique_ptr<EngineLoan> m_loan;
    // The picture until the engine has its own copy.
    QImage m_image;
    TextRecognitionOptions m_options;
    // Whether there was no picture to read at all.
    bool m_empty = true;
    bool m_set = false;
};

} // namespace Platform
