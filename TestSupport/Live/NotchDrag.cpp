#include "TestSupport/Live/NotchDrag.h"

#include "Catch/Panel/NotchLayout.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

namespace TestSupport {

QString dropOnNotchTile(KespProgram& program, OtherProgram& source, XTestInput& pointer, QPoint tileInPanel)
{
    const auto handled = [&] { return source.waitUntilHandled(); };
    // A drag that goes wrong still lets go of the button, once.
    auto letGo = qScopeGuard([&] { pointer.release(); });

    // Up to the notch, each move handled by the source before the next.
    pointer.moveTo({200, 200});
    pointer.press();
    if (!pointer.glide({200, 200}, {240, 60}, 10, handled))
        return QStringLiteral("the source never handled a step of the drag");
    const QPoint notch(QGuiApplication::primaryScreen()->geometry().center().x(), 12);
    if (!pointer.glide({240, 60}, notch, 16, handled))
        return QStringLiteral("the source never handled a step towards the notch");
    // The island opens (the last one's outcome may still show, smaller) and
    // the panel takes the pointer over the tile.
    const auto open = [&] {
        return program.panelShown() &&
               program.inputRegion().boundingRect().height() >= Catch::NotchLayout::open.height() &&
               program.reaches(tileInPanel);
    };
    if (!waitFor(open))
        return QStringLiteral("the island never opened");
    const QPoint tile = program.panelFrame().topLeft() + tileInPanel;
    if (!pointer.glide(notch, tile, 8, handled))
        return QStringLiteral("the source never handled a step towards the tile");
    if (!waitFor([&] { return source.dropTaken(); }))
        return QStringLiteral("the open island never took the drop over the tile");
    return {};
}

bool islandSettled(KespProgram& program)
{
    return program.inputRegion().boundingRect().height() < Catch::NotchLayout::open.height() / 2;
}

} // namespace TestSupport
