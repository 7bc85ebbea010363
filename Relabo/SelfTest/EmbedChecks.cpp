/*
 * Checks the interface that the tool hands to a host window: none before a start, a sample that
 * takes the room it is given, and a fresh view on each call once a controller is set. The widgets
 * are built and laid out but never shown, so sizes are read from the layout and not from a visible
 * window.
 */
#include "Relabo/Model/AppModel.h"
#include "Relabo/RelaboTool.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/Snapshot/SampleModel.h"
#include "Relabo/Views/MainView.h"
#include "Relabo/Window/AppDelegate.h"

#include <QApplication>
#include <QLayout>
#include <QVBoxLayout>

namespace Relabo::SelfTest {

void embedChecks(Checks& checks)
{
    // The checks below spell out 950 and 700 again, so the numbers must change together.
    const QSize room(950, 700);
    {
        RelaboTool idle;
        std::unique_ptr<QWidget> none(idle.makeEmbedded());
        checks.check(QStringLiteral("embed: a tool that was never started has no interface to embed"), !none);
    }
    {
        std::unique_ptr<QWidget> sample(RelaboTool::embeddedPreview());
        // A widget without EmbedSizing is judged by its size hint instead.
        const auto* sizing = dynamic_cast<const ToolKit::EmbedSizing*>(sample.get());
        const QSizeF fits = sizing ? sizing->sizeThatFits(QSizeF(room)) : QSizeF(sample->sizeHint());
        checks.check(QStringLiteral("embed: the sample interface fills the app window's room"),
                     std::abs(fits.width() - 950) < 1 && std::abs(fits.height() - 700) < 1,
                     QStringLiteral("got ") + ToolKit::ValueText::of(fits));

        // A host's window of that room, never shown, with the view as its content.
        QWidget window;
        // The layout puts the sample under the window, which then deletes it; that is why the
        // sample is released from its pointer.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(sample.release());
        window.resize(room);
        // A hidden window gets no resize event until it is shown, so the layout is given its
        // rectangle by hand.
        layout->setGeometry(QRect(QPoint(), room));
        const QSizeF taken = layout->itemAt(0)->widget()->geometry().size();
        checks.check(QStringLiteral("embed: …and takes the size it is given, not one of its own"), taken == QSizeF(room),
                     QStringLiteral("got ") + ToolKit::ValueText::of(taken));
    }
    {
        auto owner = std::make_unique<AppDelegate>(std::make_unique<AppModel>(nullptr, std::nullopt), nullptr);
        // Fetched before the move below, which leaves owner empty.
        AppModel* model = owner->model();
        RelaboTool tool;
        tool.useController(std::move(owner));
        std::unique_ptr<QWidget> first(tool.makeEmbedded());
        std::unique_ptr<QWidget> second(tool.makeEmbedded());
        checks.check(QStringLiteral("embed: each call makes a fresh interface"), first && second && first != second);
        const auto* view = qobject_cast<const MainView*>(first.get());
        checks.check(QStringLiteral("embed: …on the window's own model, drawn for the app's window"),
                     view && view->embedded() && view->model() == model);
        // The interfaces are drawn on the controller's model, so they go before the tool is
        // stopped.
        first.reset();
        second.reset();
        tool.stop();
    }
}

} // namespace Relabo::SelfTest
