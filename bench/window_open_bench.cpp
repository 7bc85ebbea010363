// A 10,000 x 10,000 picture in a BMP of 820 KB (4-bit runs) dropped on the
// framer's and on the annotation editor's own windows, each in a process of
// its own: the wall time from the drop until the window has the picture
// (and, for the framer, its preview) and has drawn it, and the process's
// peak resident memory (VmHWM) at that point.
//
//   window_open_bench [--runs N] [--side PIXELS]
//
// prints each window's runs and their median. Run by hand; it starts itself
// once per run (--one framer|editor FILE).
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Window/Controller.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Window/AppDelegate.h"
#include "Kadrel/Window/MainWindow.h"
#include "TestSupport/DropFiles.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/TestPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Drops the file on the window, waits until it holds the picture or said
// something, draws it; prints "seconds peak-MB outcome".
int openOnce(const QString& window, const QString& path)
{
    QElapsedTimer clock;
    QString outcome;
    if (window == u"framer") {
        Kadrel::AppDelegate delegate;
        delegate.showMainWindow();
        Kadrel::AppModel* model = delegate.model();
        auto* main = qobject_cast<Kadrel::MainWindow*>(delegate.window());
        clock.start();
        TestSupport::dropFiles(main->content(), {QUrl::fromLocalFile(path)});
        const bool settled = QTest::qWaitFor([&] { return !model->preview().isNull() || model->notice(); }, 600'000);
        main->grab();
        outcome = !settled       ? QStringLiteral("unsettled")
                  : model->shot() ? QStringLiteral("opened")
                                  : model->notice().value_or(QStringLiteral("nothing"));
    } else {
        Inkwen::Editor editor(std::make_shared<Inkwen::InkwenSettings>(std::make_shared<Inkwen::MemoryStore>()));
        Inkwen::Controller controller(&editor, [](std::function<void()>) { return true; }, [] {});
        controller.start();
        controller.showMainWindow();
        clock.start();
        TestSupport::dropFiles(controller.window()->findChild<Inkwen::ContentView*>(), {QUrl::fromLocalFile(path)});
        const bool settled = QTest::qWaitFor([&] { return editor.document().has_value() || editor.notice(); }, 600'000);
        controller.window()->grab();
        outcome = !settled          ? QStringLiteral("unsettled")
                  : editor.document() ? QStringLiteral("opened")
                                      : editor.notice().value_or(QStringLiteral("nothing"));
        controller.stop();
    }
    std::printf("%.2f %lld %s\n", clock.nsecsElapsed() / 1e9,
                static_cast<long long>(TestSupport::peakResidentBytes() / 1'000'000), qPrintable(outcome));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == u"--one")
        return openOnce(arguments.value(1), arguments.value(2));

    int runs = 3;
    int side = 10'000;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--runs")
            runs = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == u"--side")
            side = std::max(1, arguments[i + 1].toInt());
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Poster.bmp"));
    const QByteArray bytes = TestSupport::runLengthBmp(side, side);
    if (!folder.isValid() || !TestSupport::writeFile(path, bytes))
        return 1;
    std::printf("%d x %d BMP of %lld bytes\n", side, side, static_cast<long long>(bytes.size()));
    for (const QString& window : {QStringLiteral("framer"), QStringLiteral("editor")}) {
        std::vector<double> seconds;
        std::vector<double> peaks;
        for (int run = 0; run < runs; ++run) {
            QProcess one;
            one.start(app.applicationFilePath(), {QStringLiteral("--one"), window, path});
            one.waitForFinished(-1);
            const QStringList line = QString::fromUtf8(one.readAllStandardOutput()).trimmed().split(u' ');
            std::printf("%s run %d: %s s, peak %s MB, %s\n", qPrintable(window), run + 1, qPrintable(line.value(0)),
                        qPrintable(line.value(1)), qPrintable(line.mid(2).join(u' ')));
            seconds.push_back(line.value(0).toDouble());
            peaks.push_back(line.value(1).toDouble());
        }
        std::sort(seconds.begin(), seconds.end());
        std::sort(peaks.begin(), peaks.end());
        std::printf("%s median: %.2f s, peak %.0f MB\n", qPrintable(window), seconds[seconds.size() / 2],
                    peaks[peaks.size() / 2]);
    }
    return 0;
}
