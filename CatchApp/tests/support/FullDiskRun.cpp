// Runs one writing job or one window's export, the way the program does, and
// says how it ended:
//   kesp_test_full_disk job <tool id> <job id> <file>...
//   kesp_test_full_disk export <inkwen|loopra-gif|loopra-mp4> <source> <target>
//   kesp_test_full_disk keep <shelf folder> <picture>
// Prints "done" and exits 0 when it worked; prints what the user would be
// told and exits 1 when it failed; 2 for bad arguments or a set-up that did
// not come about. "keep" keeps the picture's bytes on the shelf as a dropped
// picture is kept, printing each thing the shelf says in the log on a line
// of its own first.
#include "CatchApp/Registry/Rack.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Settings/InkwenSettings.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Loopra/Model/ClipModel.h"
#include "Platform/Time/ManualScheduler.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

int usage(const char* problem)
{
    std::fprintf(stderr, "%s\n", problem);
    return 2;
}

int told(const QString& message)
{
    std::printf("%s\n", qPrintable(message));
    return 1;
}

// Turns the event loop until the state is reached; false when a minute went by first.
bool turnUntil(const std::function<bool()>& reached)
{
    const QDeadlineTimer limit(60'000);
    while (!reached()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

int runJob(const QString& toolId, const QString& jobId, const QStringList& paths)
{
    const auto type = CatchApp::Rack::toolType(toolId);
    if (!type)
        return usage("no such tool");
    QList<QUrl> files;
    for (const QString& path : paths)
        files << QUrl::fromLocalFile(path);
    try {
        type->runFileJob(jobId, files);
    } catch (const ToolKit::FileJobError& error) {
        return told(error.message());
    }
    std::printf("done\n");
    return 0;
}

int annotationExport(const QString& source, const QString& target)
{
    Platform::ManualScheduler scheduler;
    Inkwen::Editor editor(std::make_shared<Inkwen::InkwenSettings>(std::make_shared<Inkwen::MemoryStore>()), &scheduler);
    if (!editor.open(QUrl::fromLocalFile(source)))
        return usage("the picture did not open");
    const auto saved = editor.save(QUrl::fromLocalFile(target), Inkwen::ExportFormat::png);
    if (const auto* error = std::get_if<Inkwen::SaveError>(&saved))
        return told(error->message());
    std::printf("done\n");
    return 0;
}

int videoExport(Loopra::ExportFormat format, const QString& source, const QString& target)
{
    Loopra::ClipModel model(std::make_shared<ToolKit::MemoryDefaults>(), false);
    model.open(QUrl::fromLocalFile(source));
    if (!turnUntil([&] { return !model.isLoading(); }) || !model.clip())
        return usage("the video did not open");
    model.setFormat(format);
    model.startExport(QUrl::fromLocalFile(target));
    if (!turnUntil([&] { return !model.exportState().isRunning(); }))
        return usage("the export never ended");
    const Loopra::ExportState& state = model.exportState();
    if (state.which == Loopra::ExportState::Case::failed)
        return told(state.message);
    if (state.which != Loopra::ExportState::Case::done)
        return usage("the export ended without an answer");
    std::printf("done\n");
    return 0;
}

void printShelfWords(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && context.category && QByteArray(context.category) == "com.tavrel.holdra")
        std::printf("%s\n", qPrintable(text));
}

int keepPicture(const QString& shelf, const QString& picture)
{
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly))
        return usage("the picture could not be read");
    const QByteArray bytes = file.readAll();
    qInstallMessageHandler(printShelfWords);
    Holdra::ShelfStore store(shelf, true);
    if (!store.addImage(bytes))
        return 1;
    std::printf("done\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() >= 4 && arguments[0] == u"job")
        return runJob(arguments[1], arguments[2], arguments.mid(3));
    if (arguments.size() == 3 && arguments[0] == u"keep")
        return keepPicture(arguments[1], arguments[2]);
    if (arguments.size() == 4 && arguments[0] == u"export") {
        if (arguments[1] == u"inkwen")
            return annotationExport(arguments[2], arguments[3]);
        if (arguments[1] == u"loopra-gif")
            return videoExport(Loopra::ExportFormat::gif, arguments[2], arguments[3]);
        if (arguments[1] == u"loopra-mp4")
            return videoExport(Loopra::ExportFormat::mp4, arguments[2], arguments[3]);
    }
    return usage("usage: kesp_test_full_disk job <tool> <job> <file>... | export <what> <source> <target>"
                 " | keep <shelf> <picture>");
}
