#include "Holdra/Snapshots/Snapshot.h"

#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Views/SettingsView.h"
#include "Holdra/Views/ShelfView.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/SelfTest/WindowPicture.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <cstdio>

namespace Holdra {
namespace {

void print(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void writeSample(const QString& path, const QByteArray& bytes = QByteArrayLiteral("sample"))
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QLinearGradient backdrop(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.3f, 0.44f, 0.66f));
    gradient.setColorAt(1, QColor::fromRgbF(0.6f, 0.5f, 0.66f));
    return gradient;
}

// Lets deferred work and layouts run, as a window does before it is seen.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The desktop behind a shelf picture: the backdrop, and on a desk the menu bar and the dock.
class Backdrop : public QWidget {
public:
    Backdrop(bool desk, bool dockLeft, qreal menuBar) : m_desk(desk), m_dockLeft(dockLeft), m_menuBar(menuBar) {}

    // A window on this desk, as the screen shows it: whatever of it lies past
    // the screen's edges (the shelf's shadow band) is not on the screen.
    void placeWindow(const QImage& picture, const QPointF& at)
    {
        m_window = picture;
        m_windowAt = at;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), backdrop(QRectF(rect())));
        if (!m_desk)
            return;
        painter.fillRect(QRectF(0, 0, width(), m_menuBar), QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.55f));
        const QRectF dock = m_dockLeft ? QRectF(7, (height() - 520) / 2.0, 64, 520)
                                       : QRectF((width() - 620) / 2.0, height() - 7 - 64, 620, 64);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.92f, 0.92f, 0.92f, 0.5f));
        painter.drawRoundedRect(dock, 18, 18);
        if (!m_window.isNull())
            painter.drawImage(m_windowAt, m_window);
    }

private:
    QImage m_window;
    QPointF m_windowAt;
    bool m_desk;
    bool m_dockLeft;
    qreal m_menuBar;
};

// Keeps a preview's sample shelf for as long as the view that shows it.
class SampleOwner : public QObject {
public:
    explicit SampleOwner(std::unique_ptr<Snapshot::Scene> kept) : scene(std::move(kept)) {}
    std::unique_ptr<Snapshot::Scene> scene;
};

const QRectF kDockAtBottom(0, 78, 1440, 797);
const QRectF kDockAtLeft(78, 0, 1362, 875);

} // namespace

Snapshot::Scene::Scene(const QString& parent, const QString& name, int mode)
{
    const QString folder = parent + u'/' + name;
    desk = folder + QStringLiteral("/Desk");
    QDir().mkpath(desk);
    store = std::make_unique<ShelfStore>(folder + QStringLiteral("/Shelf"), true);
    store->setUsualFolders({desk});
    if (mode == 0)
        return;
    const auto at = [this](const QString& file) { return QUrl::fromLocalFile(desk + u'/' + file); };
    QDir().mkpath(desk + QStringLiteral("/Invoices 2026"));
    writeSample(desk + QStringLiteral("/Old contract.docx"));
    writeSample(desk + QStringLiteral("/Budget.csv"));
    writeSample(desk + QStringLiteral("/Team photo, Goa offsite.png"), samplePicture(true));
    writeSample(desk + QStringLiteral("/Q3 report.pdf"));
    if (mode == 2) {
        const QStringList more{"Meeting notes.txt", "Voice memo.m4a", "Logo.svg", "Archive.zip", "Walkthrough.mov",
                               "Readme.md",         "Fonts.zip",      "Roadmap.pdf", "Export.json"};
        QList<QUrl> drop;
        for (const QString& file : more) {
            writeSample(desk + u'/' + file);
            drop << at(file);
        }
        store->addFiles(drop);
    }
    store->addFiles({at(QStringLiteral("Old contract.docx"))});
    store->addLink(QUrl(QStringLiteral("https://example.com/pricing/teams")));
    store->addFiles({at(QStringLiteral("Budget.csv")), QUrl::fromLocalFile(desk + QStringLiteral("/Invoices 2026/"))});
    store->addText(QStringLiteral("Ship the beta on Friday\nThen tell the list, and update the pricing page."));
    store->addFiles({at(QStringLiteral("Team photo, Goa offsite.png"))});
    store->addFiles({at(QStringLiteral("Q3 report.pdf"))});
    const QByteArray cool = samplePicture(false);
    if (!cool.isEmpty())
        store->addImage(cool);
    QFile::remove(desk + QStringLiteral("/Old contract.docx"));
    store->refresh();
}

void Snapshot::Scene::configure(Edge edge, ShelfSize size, bool dropTargeted, const QList<int>& selected,
                                bool shortcutTaken)
{
    prefs.setEdge(edge);
    prefs.setSize(size);
    state.setDropTargeted(dropTargeted);
    state.setShortcutTaken(shortcutTaken);
    ShelfSelection selection;
    const QList<ShelfItem>& items = store->items();
    for (const int position : selected)
        if (position >= 0 && position < items.size())
            selection.toggle(items.at(position).id);
    state.setSelection(selection);
}

QByteArray Snapshot::samplePicture(bool warm)
{
    QImage image(640, 420, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in a frame with y going up from the bottom left.
    painter.translate(0, 420);
    painter.scale(1, -1);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(warm ? 0xFFB36B : 0x6BC5FF));
    sky.setColorAt(1, QColor(warm ? 0xF2637E : 0x4B6BE8));
    painter.fillRect(QRectF(0, 0, 640, 420), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(warm ? 0xFFE9A8 : 0xFFFFFF));
    painter.drawEllipse(QRectF(430, 250, 110, 110));
    QPainterPath hills(QPointF(0, 0));
    hills.lineTo(0, 130);
    hills.cubicTo(110, 250, 220, 70, 320, 150);
    hills.cubicTo(430, 240, 540, 90, 640, 170);
    hills.lineTo(640, 0);
    hills.closeSubpath();
    painter.setBrush(QColor(warm ? 0x5B2A5E : 0x1F3B73));
    painter.drawPath(hills);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QRectF Snapshot::shelfRect(const QRectF& visible, Edge edge, ShelfSize size, int count)
{
    return ScreenShape::shelfFrame(visible, edge, size, count);
}

bool Snapshot::render(QWidget& view, const QString& path, const QString& label)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    settle();
    // Wrapped lines know their height only once laid out at their width.
    view.adjustSize();
    settle();
    const QImage picture = ToolKit::WindowPicture::of(view);
    view.hide();
    if (!ToolKit::Snapshotting::writePng(picture, path)) {
        print(QStringLiteral("Failed to render ") + path);
        return false;
    }
    print(QStringLiteral("Wrote ") + path + QStringLiteral(" (") + label + QStringLiteral(")"));
    return true;
}

bool Snapshot::renderShelf(Scene& scene, const QString& path, Edge edge, ShelfSize size, bool drop,
                           const QList<int>& selected)
{
    scene.configure(edge, size, drop, selected, false);
    const QRectF shelf = shelfRect(kDockAtBottom, edge, size, int(scene.store->items().size()));
    const QSize window = shelf.adjusted(-24, -24, 24, 24).size().toSize();
    Backdrop box(false, false, 0);
    box.setFixedSize(window);
    auto* view = new ShelfView(*scene.store, scene.prefs, scene.state, ShelfActions(), ToolKit::FrostContext::snapshot(),
                               &box);
    view->setGeometry(QRect(QPoint(0, 0), window));
    return render(box, path,
                  QStringLiteral("shelf %1 × %2 pt").arg(qRound(shelf.width())).arg(qRound(shelf.height())));
}

bool Snapshot::renderDesk(Scene& scene, const QString& path, Edge edge, ShelfSize size, bool dockLeft)
{
    scene.configure(edge, size, false, {}, false);
    const QRectF visible = dockLeft ? kDockAtLeft : kDockAtBottom;
    const QRectF window = shelfRect(visible, edge, size, int(scene.store->items().size())).adjusted(-24, -24, 24, 24);
    // The shelf is a window of its own: drawn as such, then put on the desk
    // where the screen shows it (from the y-up frame of the screen to the picture's).
    const QRect frame = ScreenShape::toQt(window, 900).toRect();
    ShelfView view(*scene.store, scene.prefs, scene.state, ShelfActions(), ToolKit::FrostContext::snapshot());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setFixedSize(frame.size());
    view.show();
    settle();
    const QImage shelf = ToolKit::WindowPicture::of(view);
    view.hide();
    if (shelf.isNull()) {
        print(QStringLiteral("Failed to render ") + path);
        return false;
    }
    Backdrop desk(true, dockLeft, 900 - visible.bottom());
    desk.setFixedSize(1440, 900);
    desk.placeWindow(shelf, frame.topLeft());
    return render(desk, path, QStringLiteral("screen 1440 × 900 pt"));
}

bool Snapshot::renderSettings(Scene& scene, const QString& path, Edge edge, ShelfSize size, bool taken)
{
    scene.configure(edge, size, false, {}, taken);
    SettingsView view(scene.prefs, *scene.store, scene.state, SettingsActions(), false, ToolKit::FrostContext::snapshot());
    view.setFixedWidth(SettingsView::contentWidth);
    view.adjustSize();
    return render(view, path, QStringLiteral("window %1 × %2 pt").arg(view.width()).arg(view.height()));
}

bool Snapshot::run(const QString& directory)
{
    QDir().mkpath(directory);
    const QString work = Platform::Paths::temporary() + QStringLiteral("/Holdra-snapshot-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    bool all = true;
    {
        Scene empty(work, QStringLiteral("empty"), 0);
        Scene mixed(work, QStringLiteral("mixed"), 1);
        Scene many(work, QStringLiteral("many"), 2);
        const auto at = [&](const char* name) { return directory + u'/' + QString::fromLatin1(name); };
        const Edge R = Edge::right, L = Edge::left, B = Edge::bottom;
        const ShelfSize C = ShelfSize::compact, Y = ShelfSize::roomy;
        all &= renderShelf(empty, at("shelf-empty.png"), R, C, false, {});
        all &= renderShelf(empty, at("shelf-empty-drop.png"), R, C, true, {});
        all &= renderShelf(mixed, at("shelf-items.png"), R, C, false, {1});
        all &= renderShelf(mixed, at("shelf-items-drop.png"), R, C, true, {});
        all &= renderShelf(mixed, at("shelf-roomy.png"), L, Y, false, {0, 2});
        all &= renderShelf(many, at("shelf-many.png"), R, C, false, {});
        all &= renderShelf(mixed, at("shelf-bottom.png"), B, C, false, {3});
        all &= renderShelf(mixed, at("shelf-bottom-roomy.png"), B, Y, true, {});
        all &= renderShelf(empty, at("shelf-bottom-empty.png"), B, C, false, {});
        all &= renderDesk(mixed, at("desk-right.png"), R, C, false);
        all &= renderDesk(mixed, at("desk-left.png"), L, Y, true);
        all &= renderDesk(many, at("desk-bottom.png"), B, C, false);
        all &= renderSettings(mixed, at("settings.png"), R, C, false);
        all &= renderSettings(empty, at("settings-shortcut-taken.png"), B, Y, true);
    }
    QDir(work).removeRecursively();
    return all;
}

QWidget* Snapshot::embeddedPreview()
{
    const QString work = Platform::Paths::temporary() + QStringLiteral("/Holdra-preview-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto scene = std::make_unique<Scene>(work, QStringLiteral("mixed"), 1);
    scene->configure(Edge::right, ShelfSize::compact, false, {}, false);
    // The sample lives on in memory only: its folder goes now, and nothing
    // done to the sample later writes a new one.
    scene->store->setSaving(false);
    QDir(work).removeRecursively();
    auto* sample = new SampleOwner(std::move(scene));
    QWidget* view = SettingsView::makeEmbedded(sample->scene->prefs, *sample->scene->store, sample->scene->state,
                                               SettingsActions());
    sample->setParent(view);
    return view;
}

} // namespace Holdra
