// A rule change in the renamer's window with 10,000 files listed: once the
// engine's preview is ready, the visible rows must be drawn again within one
// display frame (16.7 ms) on the main thread. Drawn offscreen; compare the
// time per iteration with the frame_ms counter.
#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/FileListView.h"
#include "Relabo/Views/FilesPanel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace Relabo;

namespace {

QList<FileItem> photos(int count)
{
    QList<FileItem> items;
    items.reserve(count);
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        FileItem item;
        item.id = QUuid::createUuid();
        item.directory = QStringLiteral("/home/you/Pictures/Trip %1").arg(i % 20);
        item.name = QStringLiteral("IMG_%1 Beach Day.JPG").arg(i, 5, 10, QLatin1Char('0'));
        item.size = 1000 + i;
        item.created = start.addSecs(i * 37);
        item.modified = item.created;
        items.append(item);
    }
    return items;
}

void RepaintAfterRuleChange(benchmark::State& state)
{
    AppModel model(nullptr, std::nullopt);
    model.setSortKey(SortKey::manual);
    model.setItems(photos(static_cast<int>(state.range(0))));
    NumberRule number;
    number.placement = Placement::prefix;
    model.addRule(number);
    FilesPanel panel(&model);
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.resize(720, 600);
    panel.show();
    QCoreApplication::processEvents();
    QWidget* rows = panel.list()->viewport();
    QImage frame(rows->size(), QImage::Format_ARGB32_Premultiplied);
    qint64 start = 1;
    for (auto _ : state) {
        // The engine's part, outside the measured time: a new start for the counter.
        state.PauseTiming();
        QList<Rule> rules = model.rules();
        std::get<NumberRule>(rules[0].kind).start = ++start;
        model.blockSignals(true);
        model.setRules(rules);
        model.blockSignals(false);
        state.ResumeTiming();
        // The window's part: the list learns of the new names and draws its visible rows.
        emit model.previewChanged();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        rows->render(&painter);
    }
    state.counters["frame_ms"] = 16.7;
}

} // namespace

BENCHMARK(RepaintAfterRuleChange)->Arg(10000)->Unit(benchmark::kMillisecond);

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
