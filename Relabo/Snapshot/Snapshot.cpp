/*
 * Draws widgets offscreen and saves them as PNG files. The render functions share one path: the
 * view is laid out by prepare(), the event loop runs in settle(), and writePNG() captures the
 * widget, saves it and reports the outcome. run() walks AppModel through a series of states and
 * sends them down that path. A failed picture does not stop the later ones; it only turns the
 * final answer false.
 */
#include "Relabo/Snapshot/Snapshot.h"

#include "Relabo/Model/AppModel.h"
#include "Relabo/Snapshot/RuleSheet.h"
#include "Relabo/Snapshot/SampleModel.h"
#include "Relabo/Views/MainView.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/SelfTest/WindowPicture.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <memory>

namespace Relabo {
namespace {

using ToolKit::Snapshotting;

// Lays a never-shown view out as if it were on screen.
void prepare(QWidget& view, QSize size)
{
    // The attribute has to be set before show(): the widget then gets its real show, polish and
    // layout events without appearing on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.show();
}

// A view's own size, as tall as its wrapping texts need at its width.
QSize fitting(const QWidget& view)
{
    QSize size = view.sizeHint();
    // The hint's height can be too small for wrapped text at the hinted width, so the larger of
    // the two heights wins.
    if (view.hasHeightForWidth())
        size.setHeight(std::max(size.height(), view.heightForWidth(size.width())));
    return size;
}

} // namespace

QString Snapshot::sizeText(qreal width, qreal height)
{
    // The casts cut toward zero instead of rounding: 1092.7 by 640.2 gives "1092 × 640 pt".
    return QStringLiteral("%1 × %2 pt").arg(static_cast<qint64>(width)).arg(static_cast<qint64>(height));
}

void Snapshot::settle(int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    while (!until.hasExpired()) {
        // processEvents() alone does not carry out deleteLater() calls made at this loop level, so
        // they are delivered by hand; otherwise widgets due for deletion could still be in the
        // picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Handles what is pending for up to 20 ms and returns early when there is nothing, so the
        // outer loop keeps polling until the whole time has passed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool Snapshot::writePNG(QWidget& view, const QString& path, const QString& size)
{
    const QImage picture = ToolKit::WindowPicture::of(view);
    if (picture.isNull()) {
        Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    // The result is not checked here: a folder that could not be made shows up as the failed write
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!Snapshotting::writePng(picture, path)) {
        Snapshotting::say(QStringLiteral("Failed to write ") + path);
        return false;
    }
    Snapshotting::say(QStringLiteral("Wrote ") + path + QStringLiteral(" (") + size + QLatin1Char(')'));
    return true;
}

bool Snapshot::render(RuleSheet* sheet, const QString& path)
{
    auto root = std::make_unique<ToolKit::FrostRoot>(ToolKit::FrostRoot::Kind::window,
                                                     ToolKit::FrostContext::snapshot());
    root->setContent(sheet);
    root->ensurePolished();
    prepare(*root, fitting(*root));
    settle();
    // Polishing and layout can change the size hint, so the sheet is measured a second time after
    // settling and then gets a short extra wait for the new size.
    root->resize(fitting(*root));
    settle(50);
    return writePNG(*root, path, sizeText(root->width(), root->height()));
}

bool Snapshot::renderView(QWidget* view, QSize size, const QString& path)
{
    // Takes ownership: the view is deleted on return, so it must come from the heap and have no
    // other owner.
    std::unique_ptr<QWidget> owned(view);
    prepare(*view, size);
    settle();
    return writePNG(*view, path, sizeText(view->width(), view->height()));
}

bool Snapshot::renderWindow(AppModel* model, const QString& path, bool compact)
{
    const QSize size = compact ? QSize(900, 568) : QSize(1080, 680);
    auto* view = new MainView(model, false, nullptr, ToolKit::FrostContext::snapshot());
    view->setMinimumSize(900, 540);
    // The view is destroyed when this function returns, while the caller's model is still alive;
    // the model must outlast the call.
    std::unique_ptr<QWidget> owned(view);
    prepare(*view, size);
    settle(600);
    // The window manager draws the title bar above the content: none of the
    // content lies under it.
    const QString note = QStringLiteral("window %1 × %2 pt, 0 of it under the title bar").arg(view->width()).arg(view->height());
    return writePNG(*view, path, note);
}

bool Snapshot::run(const QString& directory)
{
    QDir().mkpath(directory);
    // Plain concatenation, so the names passed in have to begin with a slash.
    auto at = [&directory](const char* name) { return directory + QLatin1String(name); };
    // Combined with &=, which does not short-circuit: later pictures are still drawn after one has
    // failed.
    bool all = true;

    auto main = SampleModel::make(SampleModel::sampleRules());
    // Folding goes by rule id, not by position; only the middle card, at index 1, stays open.
    main->setCollapsed({main->rules()[0].id, main->rules()[2].id});
    all &= renderWindow(main.get(), at("/window-main.png"));

    {
        auto folded = SampleModel::make(SampleModel::foldedRules());
        QSet<QUuid> rules;
        for (const Rule& rule : folded->rules())
            rules.insert(rule.id);
        folded->setCollapsed(rules);
        folded->setSelection({folded->items()[2].id, folded->items()[3].id, folded->items()[4].id});
        // One made-up move dated 600 seconds back, so the batch counts as ten minutes old.
        folded->setLastBatch(Batch{QDateTime::currentDateTime().addSecs(-600), {Move{"/a", "/b"}}});
        all &= renderWindow(folded.get(), at("/window-folded-selected.png"));
    }

    auto problems = SampleModel::make(SampleModel::problemRules(), {QStringLiteral("Budget.xlsx")});
    problems->setCollapsed({problems->rules()[1].id});
    all &= renderWindow(problems.get(), at("/window-problems.png"));

    {
        AppModel empty(nullptr, std::nullopt);
        all &= renderWindow(&empty, at("/window-empty.png"));
    }
    {
        AppModel renamed(nullptr, std::nullopt);
        renamed.setRules(main->rules());
        QSet<QUuid> rules;
        for (const Rule& rule : renamed.rules())
            rules.insert(rule.id);
        renamed.setCollapsed(rules);
        QList<Move> moves;
        // Fourteen moves, to agree with the count in the banner text below.
        for (int k = 0; k < 14; ++k)
            moves.append(Move{QStringLiteral("/a%1").arg(k), QStringLiteral("/b%1").arg(k)});
        renamed.setLastBatch(Batch{QDateTime::currentDateTime(), moves});
        renamed.setBanner(Banner::success(QStringLiteral("Renamed 14 files.")));
        all &= renderWindow(&renamed, at("/window-renamed.png"));
    }

    // Reuses the model from the problems picture. The banner is set only now because it would
    // otherwise appear in that earlier picture too.
    problems->setBanner(Banner::failure(QStringLiteral("Nothing was renamed: the folder changed and some new names now clash.")));
    all &= renderWindow(problems.get(), at("/window-smallest-refused.png"), true);

    auto everyKind = SampleModel::make(SampleModel::everyKindRules());
    all &= render(new RuleSheet(everyKind.get()), at("/rule-editors.png"));
    return all;
}

} // namespace Relabo
