// From the end of a drag to the text on the clipboard: the cut from the
// frozen screen, the reading, the joining and the delivery, against the
// tesseract command on the same picture in the same run (one thread).
#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Sound/SoundBox.h"

#include "ToolKit/HotKeys/HotKeys.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/HotKeys/MemoryHotKeyBackend.h"
#include "Platform/Sound/MemorySoundOutput.h"
#include "Platform/Time/ManualScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 1148 × 200 pixels of 16-pixel text, as a screen shows a paragraph.
QImage paragraph()
{
    QImage picture(1148, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 24));
    const QStringList lines = {
        QStringLiteral("Every grab is read on this computer. Nothing is sent anywhere, and the words you"),
        QStringLiteral("drag over are copied as text, ready to paste into a message or a document of"),
        QStringLiteral("your own. Columns are read one after the other, and wrapped lines are joined"),
        QStringLiteral("into paragraphs when you ask for it. A code beside the text can be copied too."),
        QStringLiteral("Recent grabs stay in the panel, so an earlier one can be copied again later."),
    };
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(24, 40 + i * 32, lines[i]);
    return picture;
}

void dragToClipboard(benchmark::State& state)
{
    Platform::FrozenScreen screen = Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 1148, 200), 1, 1);
    screen.picture = paragraph();
    Lexmond::Settings settings(std::make_shared<ToolKit::MemoryDefaults>());
    Lexmond::GrabHistory history(std::nullopt);
    Platform::MemoryClipboard clipboard;
    Platform::MemoryScreenCapture capture;
    Lexmond::SoundBox sound([] { return std::make_unique<Platform::MemorySoundOutput>(); });
    Platform::ManualScheduler scheduler;
    ToolKit::HotKeys hotKeys(std::make_unique<Platform::MemoryHotKeyBackend>());
    Lexmond::AppDelegate controller(Lexmond::Services{settings, history, clipboard, capture, sound, scheduler, hotKeys,
                                                      [] { return false; }, {}, false, nullptr, nullptr});
    controller.start(false);
    const Lexmond::ScreenSelection selection = Lexmond::ScreenSelection::make(1, {0, 0, 1148, 200}, {1148, 200}, {0, 0, 1148, 200});

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.png"));
    screen.picture.save(file);
    qint64 peerNanoseconds = 0;
    qint64 ourNanoseconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto cut = Lexmond::GrabCapture::capture(selection, {screen});
        QEventLoop loop;
        QObject::connect(&controller, &Lexmond::AppDelegate::readingFinished, &loop, &QEventLoop::quit);
        controller.read(std::get<QImage>(cut), selection.globalRect);
        loop.exec();
        ourNanoseconds += timer.nsecsElapsed();
        if (clipboard.text().isEmpty())
            state.SkipWithError("nothing was copied");

        QProcess peer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        peer.setProcessEnvironment(environment);
        timer.restart();
        peer.start(QStringLiteral("tesseract"), {file, QStringLiteral("-")});
        peer.waitForFinished(60000);
        peerNanoseconds += timer.nsecsElapsed();
    }
    state.counters["ratio_to_tesseract"] = peerNanoseconds > 0 ? double(ourNanoseconds) / double(peerNanoseconds) : 0;
}
BENCHMARK(dragToClipboard)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
