// How long the text grabber takes to read a screenshot: recognition with the
// small-text retry and code scan, and the reading order and joining after it.
#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A 1920 x 1080 screenshot: a title bar, a sidebar of short labels and two
// columns of 14-pixel body text.
QImage screenshot()
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(246, 246, 248));
    QPainter painter(&picture);
    painter.fillRect(0, 0, 1920, 44, QColor(228, 228, 232));
    painter.fillRect(0, 44, 260, 1036, QColor(236, 236, 240));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 34));
    painter.drawText(24, 30, QStringLiteral("Quarterly report - Notes"));
    const QStringList labels{QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                             QStringLiteral("Archive"), QStringLiteral("Projects"), QStringLiteral("Travel")};
    for (int i = 0; i < labels.size(); ++i)
        painter.drawText(28, 90 + i * 34, labels[i]);
    font.setPixelSize(14);
    painter.setFont(font);
    const QString sentence = QStringLiteral("The team met its targets for the quarter and plans to grow next year.");
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < 40; ++line)
            painter.drawText(300 + column * 820, 90 + line * 22, sentence.left(52 + (line * 7) % 18));
    painter.end();
    return picture;
}

// Argument 1: with the small-text retry, as the grabber reads; 0: one pass.
void readScreenshot(benchmark::State& state)
{
    const QImage picture = screenshot();
    const bool retry = state.range(0) != 0;
    for (auto _ : state) {
        const std::optional<Lexmond::Reading> reading = Lexmond::Recognizer::read(picture, retry);
        benchmark::DoNotOptimize(reading);
        if (!reading || reading->fragments.isEmpty())
            state.SkipWithError("nothing was read");
    }
}
BENCHMARK(readScreenshot)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void orderAndJoin(benchmark::State& state)
{
    const std::optional<Lexmond::Reading> reading = Lexmond::Recognizer::read(screenshot(), true);
    if (!reading) {
        state.SkipWithError("nothing was read");
        return;
    }
    for (auto _ : state) {
        const QString text = Lexmond::assemble(reading->fragments, Lexmond::JoinMode::smart, true);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(orderAndJoin)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
