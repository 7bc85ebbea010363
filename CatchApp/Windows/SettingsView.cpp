#include "CatchApp/Windows/SettingsView.h"

#include "CatchApp/Shell/AppDelegate.h"
#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/App/Bundle.h"
#include "Platform/Desktop/DesktopEntries.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Layout/FrostFlow.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace CatchApp {
namespace {

using ToolKit::Frost;
using ToolKit::FrostText;

const QString kStaysOutDetail = QStringLiteral("Right-click the open notch to add the app you're in");

} // namespace

SettingsView::SettingsView(Catch::NotchCatcher* catcher, LoginBinding opensAtLogin, bool scrolls,
                           ToolKit::FrostContext context, QWidget* parent)
    : FrostRoot(Kind::window, context, parent), m_catcher(catcher), m_opensAtLogin(std::move(opensAtLogin))
{
    setFixedSize(contentSize);
    QWidget* content = makeContent();
    if (scrolls) {
        m_scroll = new QScrollArea();
        ToolKit::FrostScrollBar::install(m_scroll);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The root's themed background shows through.
        m_scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        m_scroll->setWidget(content);
        setContent(m_scroll);
    } else {
        setContent(content);
    }
    load();
}

QWidget* SettingsView::makeContent()
{
    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(18);
    stack->addWidget(new ToolKit::FrostHeader(QStringLiteral("drop.fill"), Platform::Bundle::name(), QString()));

    // Where the desktop cannot be watched (Wayland) nothing is caught: say why.
    if (m_catcher && !m_catcher->unavailableReason().isEmpty()) {
        stack->addWidget(new ToolKit::FrostCallout(QStringLiteral("exclamationmark.triangle.fill"),
                                                   QStringLiteral("Catching is off"), m_catcher->unavailableReason(),
                                                   ToolKit::FrostTone::warning));
    }

    auto* catching = new ToolKit::FrostSection(QStringLiteral("Catching"), QStringLiteral("hand.raised"), 14);
    m_catchingRow = new ToolKit::FrostToggleRow(QStringLiteral("Catch files at the notch"),
                                                QStringLiteral("Bring a file up to the notch to see what it can do"),
                                                std::nullopt, m_catching);
    connect(m_catchingRow->toggle(), &ToolKit::FrostToggle::toggled, this, [this](bool on) {
        m_catching = on;
        if (m_catcher)
            m_catcher->setEnabled(on);
    });
    catching->addRow(m_catchingRow);
    // X11 cannot blur what lies behind a window: the panel shades it instead.
    m_softFocusRow = new ToolKit::FrostToggleRow(QStringLiteral("Soften the screen behind it"),
                                                 QStringLiteral("A gentle shade while the choices are open"),
                                                 std::nullopt, m_softFocus);
    connect(m_softFocusRow->toggle(), &ToolKit::FrostToggle::toggled, this, [this](bool on) {
        m_softFocus = on;
        if (m_catcher)
            m_catcher->setSoftFocus(on);
    });
    catching->addRow(m_softFocusRow);
    m_notice = new ToolKit::FrostNotice(QStringLiteral("moon.zzz"), QStringLiteral("Taking an hour off"),
                                        ToolKit::FrostTone::info, QStringLiteral("Come back now"), [this] { resume(); });
    m_notice->setVisible(false);
    catching->addRow(m_notice);
    auto* mutedBox = new QWidget();
    m_mutedBox = new QVBoxLayout(mutedBox);
    m_mutedBox->setContentsMargins(0, 0, 0, 0);
    m_mutedBox->setSpacing(14);
    catching->addRow(mutedBox);
    stack->addWidget(catching);

    auto* startingUp = new ToolKit::FrostSection(QStringLiteral("Starting up"), QStringLiteral("power"), 14);
    m_loginRow = new ToolKit::FrostToggleRow(QStringLiteral("Open at login"), QStringLiteral("So it's there for the next drag"),
                                             std::nullopt, m_opensAtLogin.get ? m_opensAtLogin.get() : false);
    connect(m_loginRow->toggle(), &ToolKit::FrostToggle::toggled, this, [this](bool on) {
        if (m_opensAtLogin.set)
            m_opensAtLogin.set(on);
        // A refused change shows the real state.
        if (m_opensAtLogin.get)
            m_loginRow->toggle()->setOn(m_opensAtLogin.get());
    });
    startingUp->addRow(m_loginRow);
    stack->addWidget(startingUp);

    auto* privacy = new ToolKit::FrostSection(QStringLiteral("Privacy"), QStringLiteral("lock.shield"), 14);
    auto* paragraph = new ToolKit::FrostLabel(
        QStringLiteral("Your files never leave this computer. ") + Platform::Bundle::name() +
            QStringLiteral(" never goes online: it sends nothing anywhere, not your name, not your e-mail and nothing "
                           "about your files."),
        FrostText::detail, Frost::Token::secondary);
    paragraph->setMaximumLines(0);
    // The section's column sits at the top of its card by its natural size,
    // which knows nothing of wrapping; a paragraph that may grow makes the
    // column take the height its lines need.
    QSizePolicy grows(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grows.setHeightForWidth(true);
    paragraph->setSizePolicy(grows);
    privacy->addRow(paragraph);
    auto* versionRow = new QWidget();
    auto* line = new QHBoxLayout(versionRow);
    line->setContentsMargins(0, 0, 0, 0);
    m_version = new ToolKit::FrostLabel(QStringLiteral("Version ") + Platform::Bundle::version(), FrostText::detail,
                                        Frost::Token::secondary);
    line->addWidget(m_version);
    line->addStretch(1);
    m_support = new ToolKit::FrostButton(QStringLiteral("Email support"), ToolKit::FrostButtonStyle::frostSmall());
    connect(m_support, &ToolKit::FrostButton::clicked, this, [] { AppDelegate::emailSupport(); });
    line->addWidget(m_support);
    privacy->addRow(versionRow);
    stack->addWidget(privacy);
    stack->addStretch(1);

    showMuted();
    return content;
}

void SettingsView::load()
{
    if (!m_catcher)
        return;
    m_catching = m_catcher->enabled();
    m_softFocus = m_catcher->softFocus();
    m_muted = m_catcher->mutedApps();
    const auto until = m_catcher->pausedUntil();
    m_paused = until && *until > QDateTime::currentDateTimeUtc();
    showState();
}

void SettingsView::showState()
{
    m_catchingRow->toggle()->setOn(m_catching);
    m_softFocusRow->toggle()->setOn(m_softFocus);
    if (m_opensAtLogin.get)
        m_loginRow->toggle()->setOn(m_opensAtLogin.get());
    m_notice->setVisible(m_paused);
    showMuted();
}

void SettingsView::resume()
{
    if (m_catcher)
        m_catcher->setPausedUntil(std::nullopt);
    m_paused = false;
    m_notice->setVisible(false);
}

void SettingsView::unmute(const QString& identifier)
{
    m_muted.removeAll(identifier);
    if (m_catcher)
        m_catcher->setMutedApps(m_muted);
    showMuted();
}

QString SettingsView::displayName(const QString& identifier)
{
    QString name = Platform::DesktopEntries::displayName(identifier);
    // Only a trailing ".app" is a bundle's suffix; "Web.apply" keeps its letters.
    if (name.endsWith(QLatin1String(".app")) && name.size() > 4)
        name.chop(4);
    return name;
}

void SettingsView::showMuted()
{
    if (m_staysOut && m_shownMuted == m_muted)
        return;
    m_shownMuted = m_muted;
    while (QLayoutItem* item = m_mutedBox->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_chips.clear();
    m_staysOut = new ToolKit::FrostRow(QStringLiteral("Stays out of"),
                                       m_muted.isEmpty() ? std::optional<QString>(kStaysOutDetail) : std::nullopt,
                                       ToolKit::FrostTone::plain, std::nullopt, nullptr);
    m_mutedBox->addWidget(m_staysOut);
    // Shown at once: a layout would show new children of a visible view only later.
    m_staysOut->show();
    if (m_muted.isEmpty())
        return;
    auto* chips = new QWidget();
    auto* flow = new ToolKit::FrostFlow(6, chips);
    for (const QString& identifier : std::as_const(m_muted)) {
        auto* chip = new ToolKit::FrostRemovableChip(displayName(identifier), QStringLiteral("app"), QStringLiteral("Remove"));
        // The chips are rebuilt at once; the old ones are deleted later, out of their own signal.
        connect(chip, &ToolKit::FrostRemovableChip::removeRequested, this, [this, identifier] { unmute(identifier); });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    m_mutedBox->addWidget(chips);
    chips->show();
}

void SettingsView::showEvent(QShowEvent* event)
{
    FrostRoot::showEvent(event);
    load();
}

} // namespace CatchApp
