/*
 * Renders the tool's panel, overlay and notes to PNG files without bringing a window up on the
 * desktop. The snapshot method leads: it makes the folder, fills a sample history and sends one
 * picture after another through rendering and writing. Panel pictures come from real widgets, each
 * fed a model put into the wanted state, while overlay pictures are painted over a drawn desktop
 * of 1280 × 800 points. A picture that fails makes the final answer false but doesn't hold up the
 * later ones. The overlay scenes switch the process-wide theme while they are drawn.
 */
#include "Lexmond/Views/GrabberPictures.h"

#include "Lexmond/Controller/AppModel.h"
#include "Lexmond/Controller/StatusText.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/Hud/HUD.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/Overlay/OverlayArt.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/MockDocument.h"

#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Theme/ThemeStore.h"
#include "ToolKit/SelfTest/WindowPicture.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace Lexmond {
namespace {

using ToolKit::Snapshotting;

constexpr QSize sceneSize{1280, 800};
// The paragraph dragged over in the pictures, in the scene's points.
constexpr QRectF sampleSelection{282, 236, 706, 118};

// Draws in the built-in light theme whatever the current one, then puts the current one back.
class LightTheme {
public:
    // The current id is saved in the initialiser, before the body selects another theme; read
    // afterwards, it would be the light theme's and the destructor would restore nothing.
    LightTheme()
        : m_was(ToolKit::ThemeStore::shared().current().id)
    {
        ToolKit::ThemeStore::shared().select(QStringLiteral("coral"), false);
    }
    ~LightTheme() { ToolKit::ThemeStore::shared().select(m_was, false); }

private:
    QString m_was;
};

QImage sceneBase()
{
    // At the density of the panel's pictures, so the text in the scene is as sharp.
    QImage scene(sceneSize * ToolKit::WindowPicture::density, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so all drawing below is in points while the image holds more
    // pixels.
    scene.setDevicePixelRatio(ToolKit::WindowPicture::density);
    QPainter painter(&scene);
    QLinearGradient wallpaper(QPointF(0, 0), QPointF(sceneSize.width(), sceneSize.height()));
    wallpaper.setColorAt(0, QColor::fromRgbF(0.3f, 0.46f, 0.62f));
    wallpaper.setColorAt(1, QColor::fromRgbF(0.14f, 0.2f, 0.34f));
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(sceneSize)), wallpaper);
    const QSize document = MockDocument::pictureSize;
    MockDocument::paint(painter, QRectF(QPointF((sceneSize.width() - document.width()) / 2.0,
                                                (sceneSize.height() - document.height()) / 2.0),
                                        QSizeF(document)));
    return scene;
}

} // namespace

void GrabberPictures::fillSample(GrabHistory& history)
{
    // Read once, so the ages of all rows count from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        QString text;
        std::optional<QString> kind;
        qint64 age;
    } rows[] = {
        {QStringLiteral("Thanks for the update. Could you send the signed copy by Friday so we can file it before the deadline?"),
         std::nullopt, 20},
        {QStringLiteral("https://example.org/boarding-pass/7F3K2Q"), QStringLiteral("QR code"), 190},
        {QStringLiteral("Invoice 2048\nDue 14 March\nTotal $316.50"), std::nullopt, 1500},
        {QStringLiteral("func assemble(_ lines: [TextLine]) -> String {"), std::nullopt, 4000},
        {QStringLiteral("Chapter 3\nThe river had been rising since dawn, and by noon the lower road was gone."), std::nullopt, 9000},
    };
    // From the last row to the first, so the grabs are added in the order of their dates: the one
    // from 9000 seconds ago first, the one from 20 seconds ago last.
    for (int i = int(std::size(rows)) - 1; i >= 0; --i) {
        Grab grab = Grab::make(rows[i].text, rows[i].kind);
        grab.date = now.addSecs(-rows[i].age);
        history.add(grab);
    }
}

bool GrabberPictures::writePicture(const QImage& picture, const QString& path)
{
    // A null picture is caught before the write, so the message tells a failed rendering from a
    // failed file.
    if (picture.isNull()) {
        Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    if (!Snapshotting::writePng(picture, path)) {
        Snapshotting::say(QStringLiteral("Failed to write ") + path);
        return false;
    }
    return true;
}

bool GrabberPictures::renderPanel(AppModel& model, const Preferences& preferences, GrabHistory& history, MenuView::Tab tab,
                                  const QString& path)
{
    // Kept in memory, so the preferences chosen for a picture don't reach the user's stored ones.
    Settings settings(std::make_shared<ToolKit::MemoryDefaults>());
    settings.setValues(preferences);
    ToolKit::FrostRoot window(ToolKit::FrostRoot::Kind::window, ToolKit::FrostContext::snapshot());
    window.setWindowTitle(QStringLiteral("Copy Text from Screen"));
    // Has to be set before the window is shown: it then goes through layout and show events like
    // any other, but nothing appears on the desktop.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // The status closure holds the model and the settings by reference. The settings are declared
    // before the window and so are destroyed after it.
    auto* view = new MenuView(model, settings, history, false, [&model, &settings] {
        return StatusText::make(settings.preset().displayText(), model.hotKeyTaken(), model.hasScreenAccess(),
                                model.shortcutsUnavailable());
    });
    view->setTab(tab);
    view->rebuild();
    window.setContent(view);
    window.setFixedSize(MenuView::panelSize);
    window.show();
    Snapshotting::settle(0.4);
    const QImage picture = ToolKit::WindowPicture::of(window);
    if (!writePicture(picture, path))
        return false;
    Snapshotting::say(QStringLiteral("Wrote %1 (window %2 × %3 pt)").arg(path).arg(window.width()).arg(window.height()));
    return true;
}

QImage GrabberPictures::overlayScene(const std::optional<QRectF>& selection, const std::optional<QPointF>& cursor)
{
    // The guard needs a name: an unnamed temporary would put the old theme back at once, before
    // anything is painted.
    const LightTheme light;
    QImage scene = sceneBase();
    QPainter painter(&scene);
    OverlayArt{selection, cursor, true}.paint(painter, QSizeF(sceneSize));
    return scene;
}

QRectF GrabberPictures::selection() { return sampleSelection; }

QRectF GrabberPictures::noteFrame(const QSizeF& note, const QRectF& selection)
{
    // Placed as the note is on a screen, whose frame counts upwards from its
    // bottom edge, then turned back to the picture's.
    const qreal height = sceneSize.height();
    // In the scene 800 high, a rectangle at y 236 with height 118 ends at 354 and turns into y
    // 446. The same step applied again gives the first rectangle back.
    const auto upwards = [height](const QRectF& r) { return QRectF(r.x(), height - r.bottom(), r.width(), r.height()); };
    const QPointF origin = HUD::origin(note, upwards(selection), {upwards(QRectF(QPointF(), QSizeF(sceneSize)))});
    // The origin is the note's lower left corner counted upwards, so the note's height comes off
    // as well: an origin at 400 and a height of 40 put the top at 360.
    return QRectF(QPointF(origin.x(), height - origin.y() - note.height()), note);
}

QImage GrabberPictures::copiedScene()
{
    const LightTheme light;
    QImage scene = sceneBase();
    ToolKit::FrostRoot root(ToolKit::FrostRoot::Kind::overlay, ToolKit::FrostContext::snapshot());
    root.setAttribute(Qt::WA_TranslucentBackground);
    auto* note = new HUDView(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 4 lines"), std::nullopt, {});
    root.setContent(note);
    root.adjustSize();
    QPainter painter(&scene);
    // With DrawChildren alone the root's window background is left out and the scene stays visible
    // around the note. The place is worked out from the root's size, so adjustSize has to come
    // first.
    root.render(&painter, noteFrame(QSizeF(root.size()), sampleSelection).topLeft().toPoint(), QRegion(),
                QWidget::DrawChildren);
    return scene;
}

QImage GrabberPictures::hudSheet()
{
    ToolKit::FrostRoot root(ToolKit::FrostRoot::Kind::overlay, ToolKit::FrostContext::snapshot());
    auto* sheet = new QWidget;
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    const struct {
        const char* symbol;
        const char* text;
        const char* action;
    } notes[] = {
        {"checkmark.circle.fill", "Copied 2 lines", "Copy QR code instead"},
        {"qrcode", "Copied QR code", nullptr},
        {"text.magnifyingglass", "No text found", nullptr},
        {"exclamationmark.triangle.fill", "Couldn't capture the screen", nullptr},
    };
    // The null action is tested before the conversion, which would otherwise make a present action
    // without text instead of none.
    for (const auto& n : notes)
        column->addWidget(new HUDView(QString::fromLatin1(n.symbol), QString::fromUtf8(n.text),
                                      n.action ? std::optional<QString>(QString::fromLatin1(n.action)) : std::nullopt, {}),
                          0, Qt::AlignHCenter);
    root.setContent(sheet);
    root.adjustSize();
    // Twice the pixels at a ratio of 2: a root of 300 × 200 points gives 600 × 400 pixels, and the
    // drawing below stays in points.
    QImage picture(root.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    QPainter painter(&picture);
    // Runs from light on the left to dark on the right, so each note is seen against both.
    QLinearGradient background(QPointF(0, 0), QPointF(root.width(), 0));
    background.setColorAt(0, QColor::fromRgbF(0.92f, 0.92f, 0.92f));
    background.setColorAt(1, QColor::fromRgbF(0.14f, 0.2f, 0.34f));
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(root.size())), background);
    root.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

bool GrabberPictures::snapshot(const QString& directory)
{
    if (!QDir().mkpath(directory)) {
        Snapshotting::say(QStringLiteral("Failed to write ") + directory);
        return false;
    }
    const auto at = [&](const char* name) { return QDir(directory).filePath(QString::fromLatin1(name)); };
    GrabHistory sample(std::nullopt);
    fillSample(sample);
    const Preferences a;
    const Preferences b{JoinMode::smart, true, true, false, QStringLiteral("ctrl-opt-cmd-t")};
    const Preferences c{JoinMode::paragraph, true, true, true, QStringLiteral("ctrl-opt-cmd-t")};
    bool all = true;
    AppModel first;
    // The call stands before "&& all" so that it runs even after a failure; the other way round,
    // the first failed picture would skip the rest.
    all = renderPanel(first, a, sample, MenuView::Tab::grab, at("panel.png")) && all;
    {
        // A fresh model for each state, so a flag set for one picture can't show in another. The
        // model made above is used just for the two pictures that need no flag.
        AppModel model;
        // Taking the first element needs a list that isn't empty; without grabs the picture simply
        // lacks its mark.
        if (!sample.grabs().isEmpty())
            model.setJustCopied(sample.grabs().first().id);
        model.setDropTargeted(true);
        all = renderPanel(model, a, sample, MenuView::Tab::grab, at("panel-copied-and-drop.png")) && all;
    }
    {
        AppModel model;
        model.setHasMenuBarItem(true);
        GrabHistory empty(std::nullopt);
        all = renderPanel(model, a, empty, MenuView::Tab::grab, at("panel-empty.png")) && all;
    }
    {
        AppModel model;
        model.setHasScreenAccess(false);
        GrabHistory empty(std::nullopt);
        all = renderPanel(model, b, empty, MenuView::Tab::grab, at("panel-needs-access.png")) && all;
    }
    {
        AppModel model;
        model.setHasScreenAccess(false);
        model.setAskedForAccess(true);
        all = renderPanel(model, a, sample, MenuView::Tab::grab, at("panel-needs-access-asked.png")) && all;
    }
    all = renderPanel(first, b, sample, MenuView::Tab::options, at("panel-options.png")) && all;
    {
        AppModel model;
        model.setHotKeyTaken(true);
        all = renderPanel(model, c, sample, MenuView::Tab::options, at("panel-options-shortcut-taken.png")) && all;
    }
    const auto scene = [&](const QImage& picture, const char* name) {
        const QString path = at(name);
        const bool written = writePicture(picture, path);
        // Failures have been reported by then, so just the success is said here.
        if (written)
            Snapshotting::say(QStringLiteral("Wrote ") + path);
        return written;
    };
    // The cursor stands on the top left corner of the sample selection, where the drag of the next
    // picture begins; the two have to be moved together.
    all = scene(overlayScene(std::nullopt, QPointF(282, 236)), "overlay-start.png") && all;
    all = scene(overlayScene(sampleSelection, std::nullopt), "overlay-selecting.png") && all;
    all = scene(copiedScene(), "overlay-copied.png") && all;
    all = scene(hudSheet(), "hud.png") && all;
    return all;
}

} // namespace Lexmond
