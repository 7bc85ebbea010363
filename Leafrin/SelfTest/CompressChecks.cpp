/*
 * Compresses the sample report with three presets and the sample letter with one, and records a
 * pass or fail for each expectation. Each report result is written to the given folder and read
 * back, so page count, text and rendering are judged on the saved file. The sizes gathered in that
 * loop then feed a comparison across presets. The remaining checks cover a text-only PDF, a second
 * compression of an already compressed file, and input that is no PDF.
 */
#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/PageRender.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Platform/Files/ByteCount.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Pdf/PdfReader.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace Leafrin::SelfTest {
namespace {

QString sizes(qint64 before, qint64 after)
{
    return Platform::ByteCount::format(before) + QStringLiteral(" \u2192 ") + Platform::ByteCount::format(after);
}

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

void compressChecks(Checks& checks, const LoadedPdf& report, const LoadedPdf& letter, const QString& folder)
{
    // Holds the compressed size for each preset that produced a result; a failed preset has no
    // entry.
    QMap<CompressPreset, qint64> recorded;
    for (const CompressPreset preset : {CompressPreset::screen, CompressPreset::ebook, CompressPreset::print}) {
        const QString raw = CompressPresets::raw(preset);
        // A raw value of "screen" gives the prefix "compress (Screen): ".
        const QString prefix = QStringLiteral("compress (") + raw.left(1).toUpper() + raw.mid(1) + QStringLiteral("): ");
        const auto outcome = compress(report.data, std::nullopt, preset);
        if (!outcome) {
            checks.check(prefix + QStringLiteral("produces a result"), false);
            continue;
        }
        // Reached after the continue above, so outcome can be dereferenced from here on.
        recorded.insert(preset, outcome->data.size());
        const QString path = QDir(folder).filePath(QStringLiteral("Report - ") + raw + QStringLiteral(".pdf"));
        // A file that could not be written whole is not there: the checks below fail on it.
        Platform::SavedFile::write(path, outcome->data);
        QByteArray written;
        if (QFile in(path); in.open(QIODevice::ReadOnly))
            written = in.readAll();
        const auto reader = Platform::PdfReader::open(written);
        checks.check(prefix + QStringLiteral("opens with all 4 pages"), reader.isOpen() && reader.pageCount() == 4);
        checks.check(prefix + QStringLiteral("not larger than the original"),
                     outcome->originalBytes >= outcome->data.size(), sizes(outcome->originalBytes, outcome->data.size()));
        // Page indices start at 0, so index 1 must hold the heading of page 2.
        checks.check(prefix + QStringLiteral("text is still text"),
                     reader.isOpen() && pageText(QUrl::fromLocalFile(path), 1).contains(QStringLiteral("Report \u2014 Page 2")));
        checks.check(prefix + QStringLiteral("pages still render"),
                     reader.isOpen() && reader.pageCount() > 0 && render(reader, 0, 200).has_value());
    }

    // With a preset missing, value() would return 0, and a screen size of 0 would pass the
    // half-size check, so the comparison needs all three entries.
    if (recorded.size() == 3) {
        const qint64 screen = recorded.value(CompressPreset::screen);
        const qint64 ebook = recorded.value(CompressPreset::ebook);
        const qint64 print = recorded.value(CompressPreset::print);
        const qint64 original = report.data.size();
        // The cast cuts off the fraction: 299 bytes left of 1000 is 70.1% smaller and is reported
        // as 70%.
        checks.check(QStringLiteral("compress: a picture-heavy PDF really shrinks"), screen < original / 2,
                     QStringLiteral("Screen is %1% smaller")
                         .arg(static_cast<qint64>(100.0 - static_cast<double>(screen) * 100.0 / static_cast<double>(original))));
        checks.check(QStringLiteral("compress: Screen \u2264 Ebook \u2264 Print"), ebook >= screen && print >= ebook);
    }

    if (const auto textOnly = compress(letter.data, std::nullopt, CompressPreset::screen)) {
        checks.check(QStringLiteral("compress: a text-only PDF never grows"), letter.data.size() >= textOnly->data.size(),
                     sizes(letter.data.size(), textOnly->data.size()) + QStringLiteral(", shrunk: ") + yesNo(textOnly->shrunk));
        // When shrunk is false the result must match the input byte for byte; when it is true this
        // check has nothing to compare and passes.
        checks.check(QStringLiteral("compress: no gain means an unchanged copy"),
                     textOnly->shrunk || textOnly->data == letter.data);
    } else {
        checks.check(QStringLiteral("compress: text-only PDF produces a result"), false);
    }

    // The first result becomes the input of a second run with another preset, so the baseline is
    // the already reduced size, not the report's.
    if (const auto small = compress(report.data, std::nullopt, CompressPreset::screen)) {
        if (const auto again = compress(small->data, std::nullopt, CompressPreset::print))
            checks.check(QStringLiteral("compress: compressing an already small file never grows it"),
                         small->data.size() >= again->data.size(),
                         sizes(small->data.size(), again->data.size()) + QStringLiteral(", shrunk: ") + yesNo(again->shrunk));
    }

    checks.check(QStringLiteral("compress: junk input is refused"),
                 !compress(QByteArrayLiteral("not a pdf"), std::nullopt, CompressPreset::ebook).has_value());
}

} // namespace Leafrin::SelfTest
