/*
 * Checks reading and loading on pictures drawn on the spot, so no sample files are needed. awkward
 * tries blank, tight and tiny pictures and the sizes that preparation gives. files writes one
 * ticket in three formats, loads and reads each back, then tries data from memory and two bad
 * paths. Results go to the report, and no check's outcome decides whether the next one runs.
 */
#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"
#include "Lexmond/SelfTest/TextCanvas.h"
#include "Lexmond/SelfTest/TextTools.h"

#include "Platform/Image/TiffWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cmath>

namespace Lexmond {

void Checks::awkward(Report& report)
{
    const TextCanvas blank(400, 240, TextCanvas::paper());
    const auto empty = Recognizer::read(blank.image(), true);
    // An empty optional would mean the read failed; a value with empty lists means it worked and
    // found nothing. The check wants the second.
    report.check(QStringLiteral("awkward: a blank picture gives no text and no error"),
                 empty && empty->fragments.isEmpty() && empty->codes.isEmpty());
    // After a failed read an empty list stands in, so this line tests the assembling alone.
    report.expect(QStringLiteral("awkward: and assembles to an empty string"),
                  assemble(empty ? empty->fragments : QList<TextFragment>(), JoinMode::smart, true), QString());

    const QString word = QStringLiteral("Confirmation");
    // Rounded up so the last letter isn't cut. The 6 added below leaves 3 on each side of a word
    // placed at 3: a width of 121.3 becomes 122, and the canvas 128.
    const int width = int(std::ceil(TextCanvas::textWidth(word, QStringLiteral("Helvetica"), 22)));
    TextCanvas tight(width + 6, 30, QColor::fromRgbF(0.93f, 0.95f, 1.00f));
    tight.line(word, QStringLiteral("Helvetica"), 22, TextCanvas::ink(), 3, 3);
    report.expectText(QStringLiteral("awkward: a tight selection round one word"), TextCanvas::readBack(tight.image()), word);

    const auto tiny = Recognizer::read(TextCanvas(3, 3, TextCanvas::paper()).image(), true);
    report.check(QStringLiteral("awkward: a 3-pixel picture doesn't trip anything up"), tiny && tiny->fragments.isEmpty());

    // The sliver, 200 × 24, doubles to 400 × 48 and gains 24 each way, making 424 × 72. The medium
    // picture isn't scaled and gains 36 each way, so the margin is not one fixed number. The large
    // one gets neither.
    const struct {
        const char* name;
        QSize picture;
        QSize prepared;
    } preparations[] = {
        {"awkward: a sliver is doubled and given a margin before reading", {200, 24}, {424, 72}},
        {"awkward: a medium picture keeps its size and gets a margin", {500, 300}, {536, 336}},
        {"awkward: a large picture is left at its own size", {1600, 1300}, {1600, 1300}},
    };
    for (const auto& p : preparations) {
        const QImage prepared = Recognizer::prepare(TextCanvas(p.picture.width(), p.picture.height(), TextCanvas::paper()).image());
        report.checkPrepared(QString::fromUtf8(p.name), prepared.size() == p.prepared, prepared);
    }
}

void Checks::files(Report& report)
{
    const QString folder = runFolder();
    QDir().mkpath(folder);
    TextCanvas ticket(560, 140, TextCanvas::paper());
    const QStringList lines = {QStringLiteral("Boarding closes at 18:25"), QStringLiteral("Gate B14, seat 22A")};
    ticket.stack(lines, QStringLiteral("Helvetica"), 28, TextCanvas::ink(), 30, 28);
    // Drops any alpha channel, which JPEG can't hold, so the three files start from the same
    // pixels.
    const QImage picture = ticket.image().convertToFormat(QImage::Format_RGB32);

    const struct {
        const char* file;
        const char* format;
    } formats[] = {{"pass.png", "png"}, {"pass.jpg", "jpeg"}, {"pass.tiff", "tiff"}};
    // The writers' results aren't looked at here: a file that was never written fails to load
    // below, and its check fails under the format's name.
    for (const auto& f : formats) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(f.file));
        // TIFF goes through the image library; Qt writes PNG and JPEG itself.
        if (QByteArray(f.format) == "tiff")
            Platform::TiffWriter::write(picture, path);
        else
            QImageWriter(path, f.format).write(picture);
        const QString name = QStringLiteral("files: text is read from ") + QString::fromLatin1(f.file);
        const auto loaded = ImageLoader::load(path);
        // Reading back needs a picture, so a failed load is reported by itself, under the same
        // name.
        if (!loaded)
            report.checkFile(name, false);
        else
            report.expectText(name, TextCanvas::readBack(*loaded), lines.join(u'\n'));
    }
    QByteArray png;
    // The buffer writes straight into png, which is then loaded as bytes, not as a path.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    report.check(QStringLiteral("files: picture data dropped from another app loads"), ImageLoader::load(png).has_value());

    // Named like a picture but holding plain text, so a loader that trusted the ending would be
    // found out.
    const QString notes = QDir(folder).filePath(QStringLiteral("notes.png"));
    QFile text(notes);
    if (text.open(QIODevice::WriteOnly))
        text.write("this is not a picture");
    text.close();
    report.check(QStringLiteral("files: a file that isn't a picture is refused, not crashed on"), !ImageLoader::load(notes));
    report.check(QStringLiteral("files: a missing file is refused"),
                 !ImageLoader::load(QDir(folder).filePath(QStringLiteral("missing.png"))));
    // Comes last because the checks above use the folder; it takes the written files with it.
    TextTools::remove(folder);
}

} // namespace Lexmond
