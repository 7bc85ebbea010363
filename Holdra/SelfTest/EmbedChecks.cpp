/*
 * Checks the settings pane that HoldraTool hands out for embedding, first from a tool that was not
 * started and then from the sample. The steps build on each other: the preview folders are listed
 * before the sample is made and again after it, and the size the pane asks for is kept for the
 * last check. That check lays out a second SettingsView on the sample's own store and compares
 * heights. If the view or its store can't be had, a failed check is recorded and the function
 * returns.
 */
#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ShelfState.h"
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Holdra/Views/SettingsView.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Embedding/EmbeddedPane.h"

#include <QSet>
#include <QVBoxLayout>

#include <memory>

namespace Holdra::SelfTest {
namespace {

// Gives up to 15 significant digits and adds ".0" to a whole number, so 440 reads "440.0". Used
// only for the text of a failed check.
QString points(qreal value)
{
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// The settings embedded in the application's window: none for a tool never
// started; the sample leaves nothing behind, shows things, keeps its width
// and is shorter than the stand-alone window. Main thread only.
void embed(Checks& checks)
{
    {
        HoldraTool fresh;
        // Declared after the tool, so a widget that did come back would be destroyed before it.
        std::unique_ptr<QWidget> none(fresh.makeEmbedded());
        checks.check(QStringLiteral("embed: a tool that was never started has no interface to embed"), !none);
    }
    const QString temporary = Platform::Paths::temporary();
    // Compared as sets further down, so folders already there count on both sides and the order of
    // listing doesn't matter.
    const QStringList before = previewFolders(temporary);
    std::unique_ptr<QWidget> sample(HoldraTool::embeddedPreview());
    // qobject_cast passes null on, so no sample, another kind of widget and other content all end
    // in the one failure branch below.
    auto* pane = qobject_cast<ToolKit::EmbeddedPane*>(sample.get());
    auto* view = pane ? qobject_cast<SettingsView*>(pane->content()) : nullptr;
    if (!view) {
        checks.check(QStringLiteral("embed: the sample interface is made"), false);
        return;
    }
    const QStringList after = previewFolders(temporary);
    checks.check(QStringLiteral("embed: the sample leaves no made-up files behind"),
                 QSet<QString>(after.begin(), after.end()) == QSet<QString>(before.begin(), before.end()));
    checks.check(QStringLiteral("embed: the sample is drawn for the app's window, with things on the shelf"),
                 view->embedded() && view->store() && !view->store()->items().isEmpty());
    const QSize fitting = pane->sizeHint();
    checks.check(QStringLiteral("embed: the settings keep their own width and a sensible height"),
                 std::abs(fitting.width() - 440) < 1 && fitting.height() > 250 && fitting.height() < 640, [&] {
                     return u'(' + points(fitting.width()) + QStringLiteral(", ") + points(fitting.height()) + u')';
                 });

    // The stand-alone window's content, laid out at its size and never shown.
    if (!view->store()) {
        checks.check(QStringLiteral("embed: …and are shorter than the window's, the header having given way"), false);
        return;
    }
    // Declared before the window, so they outlive the view built on them.
    MemoryStore settings;
    Prefs prefs(settings);
    ShelfState state;
    QWidget window;
    window.resize(440, 400);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* standalone = new SettingsView(prefs, *view->store(), state, SettingsActions(), false);
    layout->addWidget(standalone);
    // A window that is never shown doesn't get its layout activated by showing, so it is done by
    // hand before the height is read.
    layout->activate();
    const int windowHeight = standalone->sizeHint().height();
    checks.check(QStringLiteral("embed: …and are shorter than the window's, the header having given way"),
                 fitting.height() < windowHeight,
                 [&] { return points(fitting.height()) + QStringLiteral(" vs ") + points(windowHeight); });
}

} // namespace Holdra::SelfTest
