// Shrinking a photo-heavy PDF: our compressor at each preset against
// Ghostscript's "ebook" setting, the usual free-software answer to the same
// question. Each run reports its time and, as counters, the bytes before and
// after and the share of the input left.
#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/SelfTest/SampleDocuments.h"

#include "bench/support/RunBenchmarks.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Four A4 pages, each a 2400 × 1800 photo stored as JPEG at quality 92,
// as a phone scanner or a camera export makes them.
const QByteArray& photoPdf()
{
    static const QByteArray pdf = Leafrin::SampleDocuments::photoPdf(4, QSize(2400, 1800), 92);
    return pdf;
}

void report(benchmark::State& state, qint64 before, qint64 after)
{
    state.counters["bytes_in"] = static_cast<double>(before);
    state.counters["bytes_out"] = static_cast<double>(after);
    state.counters["share_left"] = before > 0 ? static_cast<double>(after) / static_cast<double>(before) : 0;
}

// Argument: the preset (0 screen, 1 ebook, 2 print).
void shrinkWithLeafrin(benchmark::State& state)
{
    const QByteArray& input = photoPdf();
    const auto preset = Leafrin::CompressPresets::all().at(state.range(0));
    state.SetLabel(Leafrin::CompressPresets::raw(preset).toStdString());
    qint64 after = 0;
    for (auto _ : state) {
        const auto outcome = Leafrin::compress(input, std::nullopt, preset);
        if (!outcome) {
            state.SkipWithError("the sample PDF did not open");
            return;
        }
        after = outcome->data.size();
        benchmark::DoNotOptimize(outcome);
    }
    report(state, input.size(), after);
}
BENCHMARK(shrinkWithLeafrin)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void shrinkWithGhostscriptEbook(benchmark::State& state)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        state.SkipWithError("Ghostscript (gs) is not installed");
        return;
    }
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("in.pdf"));
    const QString out = folder.filePath(QStringLiteral("out.pdf"));
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(photoPdf()) != photoPdf().size()) {
            state.SkipWithError("the sample PDF could not be written");
            return;
        }
    }
    state.SetLabel("gs /ebook");
    const QStringList arguments = {QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-dPDFSETTINGS=/ebook"),
                                   QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-dQUIET"),
                                   QStringLiteral("-sOutputFile=") + out, in};
    for (auto _ : state) {
        QProcess process;
        process.start(gs, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("gs failed");
            return;
        }
    }
    report(state, photoPdf().size(), QFile(out).size());
}
BENCHMARK(shrinkWithGhostscriptEbook)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
