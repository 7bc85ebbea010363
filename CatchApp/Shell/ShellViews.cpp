#include "CatchApp/Shell/ShellViews.h"

#include "CatchApp/Shell/AppDelegate.h"
#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/App/Bundle.h"
#include "Platform/Desktop/Autostart.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace CatchApp {
namespace {

// A themed page: a root with a column of sections inside generous margins.
std::pair<ToolKit::FrostRoot*, QVBoxLayout*> page()
{
    auto* root = new ToolKit::FrostRoot();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    root->setContent(content);
    return {root, column};
}

ToolKit::FrostToggleRow* toggleRow(const QString& title, const QString& detail, const QString& symbol, bool on,
                                   std::function<void(bool)> changed)
{
    auto* row = new ToolKit::FrostToggleRow(title, detail, symbol, on);
    QObject::connect(row->toggle(), &ToolKit::FrostToggle::toggled, row, [changed](bool value) { changed(value); });
    return row;
}

} // namespace

QMenu* ShellViews::appMenu(AppDelegate& app)
{
    auto* menu = new QMenu(Platform::Bundle::name());
    QPointer<AppDelegate> self(&app);
    menu->addAction(QStringLiteral("About ") + Platform::Bundle::name(), menu, [] {
        QMessageBox::about(nullptr, QStringLiteral("About ") + Platform::Bundle::name(),
                           Platform::Bundle::name() + QStringLiteral(" ") + Platform::Bundle::version());
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Settings…"), QKeySequence(QStringLiteral("Ctrl+,")), menu,
                    [self] { if (self) self->openSettings(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quit ") + Platform::Bundle::name(), QKeySequence(QStringLiteral("Ctrl+Q")), menu,
                    [self] { if (self) self->quit(); });
    return menu;
}

QWidget* ShellViews::settings(AppDelegate& app)
{
    auto [root, column] = page();
    QPointer<AppDelegate> self(&app);
    Catch::NotchCatcher& catcher = app.catcher();
    column->addWidget(new ToolKit::FrostHeader(QStringLiteral("drop.fill"), Platform::Bundle::name(),
                                               QStringLiteral("Drag files towards the top of the screen")));
    if (!catcher.unavailableReason().isEmpty()) {
        column->addWidget(new ToolKit::FrostCallout(QStringLiteral("exclamationmark.triangle.fill"),
                                                    QStringLiteral("Catching is off"), catcher.unavailableReason(),
                                                    ToolKit::FrostTone::warning));
    }
    auto* catching = new ToolKit::FrostSection(QStringLiteral("At the notch"), std::nullopt, 8);
    catching->addRow(toggleRow(QStringLiteral("Catch files at the notch"),
                               QStringLiteral("Offer the best jobs while you drag"), QStringLiteral("drop.fill"),
                               catcher.enabled(), [self](bool on) {
                                   if (self && self->catcher().enabled() != on)
                                       self->toggleCatching();
                               }));
    catching->addRow(toggleRow(QStringLiteral("Soften the screen behind it"), QStringLiteral("A gentle blur"),
                               QStringLiteral("sparkles"), catcher.softFocus(),
                               [self](bool on) { if (self) self->catcher().setSoftFocus(on); }));
    column->addWidget(catching);

    auto* general = new ToolKit::FrostSection(QStringLiteral("General"), std::nullopt, 8);
    general->addRow(toggleRow(QStringLiteral("Open at login"), QString(), QStringLiteral("power"),
                              Platform::Autostart::isEnabled(), [](bool on) {
                                  Platform::Autostart::setEnabled(on, QCoreApplication::applicationFilePath());
                              }));
    column->addWidget(general);

    auto* support = new ToolKit::FrostButton(QStringLiteral("Email support"));
    QObject::connect(support, &ToolKit::FrostButton::clicked, support, [] { AppDelegate::emailSupport(); });
    column->addWidget(support, 0, Qt::AlignLeft);
    column->addStretch();
    return root;
}

QWidget* ShellViews::welcome(AppDelegate& app, const std::optional<QUrl>& samplePhoto)
{
    auto [root, column] = page();
    QPointer<AppDelegate> self(&app);
    column->addWidget(new ToolKit::FrostHeader(QStringLiteral("drop.fill"),
                                               QStringLiteral("Welcome to ") + Platform::Bundle::name(),
                                               QStringLiteral("Drop on what you want done")));
    auto* how = new ToolKit::FrostSection(QStringLiteral("How it works"), std::nullopt, 8);
    const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("hand.raised"), QStringLiteral("Drag any file towards the top of the screen.")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("A panel grows there with the best jobs for it.")},
        {QStringLiteral("checkmark.circle.fill"),
         QStringLiteral("Your original is never changed. What it makes goes right next to it.")},
    };
    for (const auto& [symbol, text] : steps)
        how->addRow(new ToolKit::FrostRow(text, std::nullopt, ToolKit::FrostTone::plain, symbol, nullptr));
    column->addWidget(how);
    if (samplePhoto) {
        auto* tryIt = new ToolKit::FrostButton(QStringLiteral("Try it with a photo"));
        const QUrl photo = *samplePhoto;
        QObject::connect(tryIt, &ToolKit::FrostButton::clicked, tryIt, [self, photo] {
            if (self)
                self->catcher().tryOut({photo});
        });
        column->addWidget(tryIt, 0, Qt::AlignLeft);
    }
    column->addStretch();
    return root;
}

} // namespace CatchApp
