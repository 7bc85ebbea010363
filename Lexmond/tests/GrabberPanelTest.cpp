/*
 * Tests what the grabber's panel and its notes show and how they react. Each panel test builds a
 * MenuView over an AppModel and the fixture's settings and history, changes one of these, lets the
 * event loop run, and then looks the parts up again by object name. That order matters, because a
 * change can replace the widgets, and a pointer taken before it may be stale. The note tests drive
 * a HUD with the manual scheduler instead, so times are exact and nothing waits. The picture tests
 * check the sizes of what is drawn and whether it gets written.
 */
#include "GrabberFixture.h"

#include "Lexmond/Hud/HUD.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/Views/GrabberPictures.h"
#include "Lexmond/Views/HistoryRow.h"
#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Host/ToolHost.h"

#include "Platform/Text/TextLanguages.h"
#include "Platform/Time/ManualDisplayLink.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Lexmond;

namespace {

// The date is overwritten after Grab::make, so that a caption's age depends on the test's own
// times and not on the moment the test runs.
Grab grabAt(const QString& text, const QDateTime& date, std::optional<QString> kind = std::nullopt)
{
    Grab grab = Grab::make(text, kind);
    grab.date = date;
    return grab;
}

TEST(GrabberPanelCaptions, sayWhatAndHowLongAgo)
{
    // A fixed afternoon time keeps the grab of an hour ago on the same day. Near midnight that
    // case would turn into the one with a date.
    const QDateTime now(QDate(2026, 3, 5), QTime(15, 30));
    const QString three = QStringLiteral("a\nb\nc");
    // The borders are what count here: 59 s is still "just now", 60 s is the first minute, 3599 s
    // rounds down to 59 min, and from 3600 s the time of day takes over. Another day adds the
    // date. A kind such as "QR code" replaces the line count, and a date in the future reads as
    // "just now". The expected times go through QLocale, so the cases hold in other locales as
    // well.
    const struct {
        const char* name;
        Grab grab;
        QString expected;
    } cases[] = {
        {"three lines now", grabAt(three, now), QStringLiteral("3 lines · just now")},
        {"one line ten minutes ago", grabAt(QStringLiteral("a"), now.addSecs(-600)), QStringLiteral("1 line · 10 min ago")},
        {"a code", grabAt(QStringLiteral("x"), now, QStringLiteral("QR code")), QStringLiteral("QR code · just now")},
        {"59 s", grabAt(QStringLiteral("a"), now.addSecs(-59)), QStringLiteral("1 line · just now")},
        {"60 s", grabAt(QStringLiteral("a"), now.addSecs(-60)), QStringLiteral("1 line · 1 min ago")},
        {"3599 s", grabAt(QStringLiteral("a"), now.addSecs(-3599)), QStringLiteral("1 line · 59 min ago")},
        {"in the future", grabAt(QStringLiteral("a"), now.addSecs(30)), QStringLiteral("1 line · just now")},
        {"no lines", grabAt(QStringLiteral("\n\n"), now), QStringLiteral("0 lines · just now")},
        {"an hour ago, same day", grabAt(QStringLiteral("a"), now.addSecs(-3600)),
         QStringLiteral("1 line · ") + QLocale().toString(now.addSecs(-3600).time(), QLocale::ShortFormat)},
        {"yesterday", grabAt(QStringLiteral("a"), now.addDays(-1)),
         QStringLiteral("1 line · ") + QLocale().toString(now.addDays(-1).date(), QLocale::ShortFormat) + u' ' +
             QLocale().toString(now.time(), QLocale::ShortFormat)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryRow::detail(c.grab, now), c.expected);
    }
    // A run of line breaks becomes one space, and blank lines are not counted: four lines with one
    // of them empty give 3.
    const QString spaced = QStringLiteral("one\n\ntwo\r\nthree");
    EXPECT_EQ(HistoryRow::oneLine(spaced), QStringLiteral("one two three"));
    EXPECT_EQ(HistoryRow::countLines(spaced), 3);
    // The Unicode line separator, the next-line character and the vertical tab break lines too, so
    // four letters make four lines.
    EXPECT_EQ(HistoryRow::countLines(QStringLiteral("a\u2028b\u0085c\vd")), 4);
}

TEST(GrabberPanelCaptions, footerNamesTheApplicationsVersion)
{
    // With no version the application's name is dropped as well, so no separator or bare name is
    // left at the end.
    EXPECT_EQ(MenuView::footerText(QStringLiteral("Kesp"), QString()), QStringLiteral("Works offline"));
    EXPECT_EQ(MenuView::footerText(QStringLiteral("Kesp"), QStringLiteral("1.4")), QStringLiteral("Works offline · Kesp 1.4"));
}

// Adds a real panel to the fixture, with helpers that search it, scroll it and draw it. They all
// work on view, so panel() has to be called before them.
class GrabberPanelTest : public GrabberFixture {
protected:
    // Builds a panel at its fixed size and points view at it. Each call moves view on to the
    // newest panel. The caller holds the root and should keep it for as long as it looks at the
    // panel. The status line is a fixed text, so no shortcut has to be registered for it.
    std::unique_ptr<ToolKit::FrostRoot> panel(AppModel& model)
    {
        auto root = std::make_unique<ToolKit::FrostRoot>(ToolKit::FrostRoot::Kind::window, ToolKit::FrostContext::snapshot());
        view = new MenuView(model, settings, history, false, [] { return QStringLiteral("Ready · Ctrl+Alt+Super+T"); });
        root->setContent(view);
        root->setFixedSize(MenuView::panelSize);
        return root;
    }

    // Searches afresh on every call, since a rebuilt panel has new widgets under the same names.
    // The result is null when there is no such part or it has another type, which is how the tests
    // check that something is not shown.
    template <typename T>
    T* named(const char* name) const
    {
        return view->findChild<T*>(QString::fromUtf8(name));
    }

    // Whether the part lies whole in the part of the panel that shows: inside
    // the options' view when it is in the options, and inside the panel.
    bool inSight(const QWidget* part) const
    {
        // Both rectangles are brought into view's coordinates before they are compared. The part
        // must not be null and must be a descendant of view, as mapTo requires.
        const QRect at(part->mapTo(view, QPoint(0, 0)), part->size());
        const auto* scroll = named<QScrollArea>("optionsScroll");
        if (scroll && scroll->isAncestorOf(part)) {
            // The viewport has to be checked separately: a part scrolled out of it can still lie
            // within the panel's own rectangle, for instance behind the footer, and would pass the
            // last check.
            const QWidget* port = scroll->viewport();
            if (!QRect(port->mapTo(view, QPoint(0, 0)), port->size()).contains(at))
                return false;
        }
        return view->rect().contains(at);
    }

    // Turns the mouse wheel over the options a notch at a time, down or up,
    // until the part lies whole in sight or the options can go no further;
    // whether it came into sight.
    bool wheelTo(const QWidget* part, bool down)
    {
        auto* scroll = named<QScrollArea>("optionsScroll");
        if (!scroll)
            return false;
        QScrollBar* bar = scroll->verticalScrollBar();
        QWidget* port = scroll->viewport();
        // The loop ends when the part is whole in sight or the bar stands at its end in the chosen
        // direction. It does not turn back, so a part that lies the other way gives false, and so
        // does one taller than the viewport.
        while (!inSight(part)) {
            if (bar->value() == (down ? bar->maximum() : bar->minimum()))
                return false;
            const QPointF at = QRectF(port->rect()).center();
            // An angle of 120 is one notch in Qt, and a negative one scrolls down. The event is
            // sent straight to the viewport, so the bar has moved before the loop looks at it
            // again.
            QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(port, &wheel);
        }
        return true;
    }

    // Collects the text of each label in the panel, wherever it stands. Asking the list whether it
    // contains a text compares whole labels; joining it first, as some tests do, finds a part of
    // one.
    QStringList labels() const
    {
        QStringList texts;
        for (const auto* label : view->findChildren<ToolKit::FrostLabel*>())
            texts << label->text();
        return texts;
    }

    void picture(QWidget* root, const char* name)
    {
#ifdef KESP_LEXMOND_PICTURES
        // Queued rebuilds have to run first, or the picture would show the panel as it was before
        // the last change.
        settle();
        QDir().mkpath(QStringLiteral(KESP_LEXMOND_PICTURES));
        const QImage image = root->grab().toImage();
        EXPECT_EQ(image.size(), MenuView::panelSize);
        EXPECT_TRUE(image.save(QStringLiteral(KESP_LEXMOND_PICTURES "/%1").arg(QString::fromUtf8(name))));
#else
        Q_UNUSED(root);
        Q_UNUSED(name);
#endif
    }

    // Set by panel() and null until then. This class does not delete it.
    MenuView* view = nullptr;
};

TEST_F(GrabberPanelTest, grabTabShowsTheCardButtonsAndRecentGrabs)
{
    // A fresh model counts as having screen access, so the first state needs no setting up.
    AppModel model;
    auto root = panel(model);
    // Access, no grabs: the empty state, no Clear.
    EXPECT_EQ(named<QWidget>("accessCard"), nullptr);
    EXPECT_NE(named<QWidget>("emptyState"), nullptr);
    EXPECT_EQ(named<QWidget>("clear"), nullptr);
    EXPECT_NE(named<QWidget>("dropHint"), nullptr);
    picture(root.get(), "panel-empty.png");

    // No access, no grabs: the card and no recent area.
    model.setHasScreenAccess(false);
    // The panel follows the model only once the event loop has run. Without this the lookups below
    // would still find the old parts.
    settle();
    ASSERT_NE(named<ToolKit::FrostCallout>("accessCard"), nullptr);
    EXPECT_EQ(named<QWidget>("recent"), nullptr);
    // The card says what this desktop has: a screenshot portal to allow, no Screen Recording list.
    EXPECT_EQ(named<ToolKit::FrostCallout>("accessCard")->titleLabel()->text(), QStringLiteral("Screen capture is off"));
    EXPECT_EQ(named<ToolKit::FrostButton>("accessButton")->title(), QStringLiteral("Allow Screenshots…"));
    // The card's sentences name the host application, so the expected texts are put together from
    // the same name.
    const QString app = ToolKit::ToolHost::shared().appName;
    EXPECT_TRUE(labels().join(u'|').contains(app + QStringLiteral(" needs a screenshot from the desktop's screenshot portal")));
    EXPECT_TRUE(labels().join(u'|').contains(QStringLiteral("nothing leaves your computer")));
    // Once access has been asked for, the same button no longer asks to allow but to look again,
    // and its tooltip and the card's text change with it.
    model.setAskedForAccess(true);
    settle();
    EXPECT_EQ(named<ToolKit::FrostButton>("accessButton")->title(), QStringLiteral("Check Again"));
    EXPECT_EQ(named<ToolKit::FrostButton>("accessButton")->toolTip(),
              QStringLiteral("Looks again whether ") + app + QStringLiteral(" may take screenshots"));
    EXPECT_TRUE(labels().join(u'|').contains(QStringLiteral("Allow ") + app +
                                             QStringLiteral(" to take screenshots in the desktop's privacy settings")));
    int requested = 0;
    // The callback is set after the panel was built, so the button has to look it up in the model
    // when it is pressed. A copy taken while building would be empty here.
    model.requestAccess = [&] { ++requested; };
    QTest::mouseClick(named<ToolKit::FrostButton>("accessButton"), Qt::LeftButton);
    EXPECT_EQ(requested, 1);
    // Screen Recording is the name of a macOS permission, and a user of this desktop would search
    // for it in vain. Each label is checked, not just those of the card.
    for (const QString& text : labels())
        EXPECT_FALSE(text.contains(QStringLiteral("Screen Recording"))) << text.toStdString();
    // Without a screenshot portal there is nothing to press; the card says why.
    model.setAccessUnavailable(QStringLiteral("No screenshot portal on this desktop."));
    settle();
    EXPECT_EQ(named<QWidget>("accessButton"), nullptr);
    EXPECT_TRUE(labels().contains(QStringLiteral("No screenshot portal on this desktop.")));

    // Grabs are listed whatever the access, with Clear.
    const QDateTime now = QDateTime::currentDateTime();
    history.add(grabAt(QStringLiteral("https://example.org/menu"), now.addSecs(-1800), QStringLiteral("QR code")));
    history.add(grabAt(QStringLiteral("Meeting moved to Thursday"), now.addSecs(-600)));
    history.add(grabAt(QStringLiteral("one\n\ntwo\nthree"), now));
    settle();
    EXPECT_NE(named<QWidget>("recentList"), nullptr);
    EXPECT_EQ(view->findChildren<HistoryRow*>().size(), 3);
    EXPECT_TRUE(labels().contains(QStringLiteral("one two three")));
    EXPECT_TRUE(labels().contains(QStringLiteral("3 lines · just now")));
    // Access is given back before the picture is taken, so that it shows the list without the
    // card.
    model.setHasScreenAccess(true);
    model.setAccessUnavailable({});
    settle();
    picture(root.get(), "panel-grab.png");
    // Looked up only now, because the settling above may have built the panel again and replaced
    // an earlier button.
    auto* clear = named<ToolKit::FrostButton>("clear");
    ASSERT_NE(clear, nullptr);
    emit clear->clicked();
    EXPECT_TRUE(history.grabs().isEmpty());
}

TEST_F(GrabberPanelTest, theEmptyStatesWordsLeaveNoWordAloneOnTheirLastLine)
{
    AppModel model;
    auto root = panel(model);
    // The label breaks its lines for its real width, which it has only once the panel is shown and
    // laid out. This attribute gives that layout without putting a window on the screen.
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->show();
    settle();
    auto* zone = named<ToolKit::FrostDropZone>("emptyState");
    ASSERT_NE(zone, nullptr);
    ToolKit::FrostLabel* words = zone->detailLabel();
    ASSERT_NE(words, nullptr);
    // Joining the shown lines must give back the whole text, which proves that no word was dropped
    // or shortened to make it fit.
    const QStringList lines = words->shownLines();
    EXPECT_EQ(lines.join(u' '), words->text());
    // One line alone would pass the next check without proving anything, so the text must really
    // wrap. After that, a space in the last line means it holds at least two words.
    ASSERT_GT(lines.size(), 1) << "the words wrap in the panel";
    EXPECT_TRUE(lines.last().contains(u' ')) << lines.join(u'|').toStdString();
}

TEST_F(GrabberPanelTest, optionsEditTheSettingsAndWarnOfATakenShortcut)
{
    AppModel model;
    int copied = 0;
    model.copyAgain = [&](const Grab&) { ++copied; };
    auto root = panel(model);
    // Options are built when their tab is chosen, so the tab comes first, then the settling, then
    // the lookups.
    view->setTab(MenuView::Tab::options);
    settle();
    // The shortcut is a segmented control of the four presets, one under another.
    auto* picker = named<ToolKit::FrostSegmented>("hotKey");
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->options().size(), 4);
    EXPECT_EQ(picker->rows(), 4);
    EXPECT_EQ(picker->options().at(2).title, QStringLiteral("Shift+Super+2"));
    EXPECT_EQ(named<QWidget>("hotKeyWarning"), nullptr);
    // The click lands in the middle of the third segment, so it tests the way from a position to a
    // preset and on to the stored identifier, not just the setting itself.
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->segmentRects(picker->width()).at(2).center().toPoint());
    EXPECT_EQ(settings.values().hotKey, QStringLiteral("shift-cmd-2"));
    // The panel does not find out by itself whether a shortcut is taken; it shows what the model
    // says. The stored choice stays as picked, and the warning names it.
    model.setHotKeyTaken(true);
    settle();
    ASSERT_NE(named<QWidget>("hotKeyWarning"), nullptr);
    EXPECT_EQ(named<ToolKit::FrostLabel>("hotKeyWarningText")->text(),
              QStringLiteral("Another app is using Shift+Super+2. Pick another."));
    // The warning has just come: the options are scrolled to show it whole,
    // with the picker above it, inside the panel's frame.
    root->show();
    settle();
    EXPECT_EQ(view->size(), MenuView::panelSize);
    // The panel was built again: the picker is a new one.
    for (QWidget* part : {named<QWidget>("hotKeyWarning"), named<QWidget>("hotKey")}) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(inSight(part)) << part->objectName().toStdString();
    }
    for (ToolKit::FrostToggle* toggle : view->findChildren<ToolKit::FrostToggle*>())
        EXPECT_GE(toggle->height(), toggle->minimumSizeHint().height()) << "a switch is never squeezed";
    const auto* words = named<ToolKit::FrostLabel>("hotKeyWarningText");
    // The height needed at this width covers all wrapped lines, so a smaller one would cut the
    // warning's text.
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    // A desktop without global shortcuts says so instead of blaming another app.
    model.setShortcutsUnavailable(QStringLiteral("Global shortcuts need an X11 session."));
    // The shortcut is still marked as taken from above, so this also shows that the reason from
    // the desktop wins when both are set.
    settle();
    EXPECT_EQ(named<ToolKit::FrostLabel>("hotKeyWarningText")->text(), QStringLiteral("Global shortcuts need an X11 session."));
    model.setShortcutsUnavailable({});
    settle();
    auto* modes = named<ToolKit::FrostSegmented>("joinMode");
    ASSERT_NE(modes, nullptr);
    // Index 1 of the control has to stand for JoinMode::smart, since the panel and the settings
    // must agree on the order of the modes.
    modes->pick(1);
    EXPECT_EQ(settings.values().joinMode, JoinMode::smart);
    // The explanation belongs to the mode in use and changes only when the panel has caught up
    // with the new setting.
    settle();
    EXPECT_TRUE(labels().contains(MenuView::modeExplanation(int(JoinMode::smart))));
    picture(root.get(), "panel-options.png");
}

TEST(GrabberPanelCaptions, languagesSayWhatIsReadAndWhereMoreComeFrom)
{
    EXPECT_EQ(MenuView::languagesText(QStringLiteral("eng"), {}),
              QStringLiteral("Text is read in English. The languages of your language settings are read too once "
                             "their tesseract-ocr packages from your distribution are installed."));
    // Several language codes come as one string joined by a plus sign, and each is turned into a
    // name: "deu+eng" gives "German and English".
    EXPECT_EQ(MenuView::languagesText(QStringLiteral("deu+eng"), {}),
              QStringLiteral("Text is read in German and English. The languages of your language settings are read "
                             "too once their tesseract-ocr packages from your distribution are installed."));
    // With missing languages the sentence names them and their packages. The underscore of a code
    // becomes a hyphen there, so "chi_tra" gives tesseract-ocr-chi-tra.
    EXPECT_EQ(MenuView::languagesText(QStringLiteral("eng"), {QStringLiteral("ita"), QStringLiteral("chi_tra")}),
              QStringLiteral("Text is read in English. To read Italian and Traditional Chinese too, install "
                             "tesseract-ocr-ita, tesseract-ocr-chi-tra from your distribution."));
}

// The options say which languages are read, whole, once scrolled to.
TEST_F(GrabberPanelTest, optionsNameTheLanguagesInUse)
{
    AppModel model;
    auto root = panel(model);
    view->setTab(MenuView::Tab::options);
    root->show();
    settle();
    const auto* languages = named<ToolKit::FrostLabel>("languages");
    ASSERT_NE(languages, nullptr);
    // What is installed differs between machines, so the expected text is made from the same two
    // lists the panel should use, and only its beginning is spelled out below.
    EXPECT_EQ(languages->text(),
              MenuView::languagesText(Platform::TextLanguages::inUse(), Platform::TextLanguages::missing()));
    EXPECT_TRUE(languages->text().startsWith(QStringLiteral("Text is read in ")));
    // The label may lie below the visible part, so the wheel goes down to it. A false here means a
    // user could not read it whole either.
    EXPECT_TRUE(wheelTo(languages, true));
    EXPECT_GE(languages->height(), languages->heightForWidth(languages->width()));
}

// The panel is its frame in every state, however long what it says: what
// does not fit scrolls, and the wheel brings every option into sight whole,
// downwards and back up; nothing is cut or squeezed.
TEST_F(GrabberPanelTest, thePanelKeepsItsFrameInEveryState)
{
    // A reason much longer than the others makes the warning wrap over more lines, which puts the
    // most pressure on the fixed height.
    const QString longest = QStringLiteral("Global shortcuts need an X11 session: this desktop gives programs no way to "
                                           "listen for keys pressed in other windows.");
    // Each state gets a model and a panel of its own, so nothing carries over, neither a scroll
    // position nor a warning.
    const struct {
        const char* name;
        MenuView::Tab tab;
        bool access;
        bool taken;
        QString unavailable;
    } states[] = {
        {"grab", MenuView::Tab::grab, true, false, {}},
        {"grab without access", MenuView::Tab::grab, false, false, {}},
        {"options", MenuView::Tab::options, true, false, {}},
        {"options, shortcut taken", MenuView::Tab::options, true, true, {}},
        {"options, no shortcuts here", MenuView::Tab::options, true, false, longest},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        AppModel model;
        // The model is filled in before the panel is built, so each state is tested as the first
        // thing the panel shows and not as a change to it.
        model.setHasScreenAccess(state.access);
        model.setHotKeyTaken(state.taken);
        model.setShortcutsUnavailable(state.unavailable);
        auto root = panel(model);
        view->setTab(state.tab);
        root->show();
        settle();
        EXPECT_EQ(view->sizeHint(), MenuView::panelSize);
        EXPECT_EQ(root->size(), MenuView::panelSize);
        EXPECT_EQ(view->size(), MenuView::panelSize);
        // Each finding becomes a failure of its own with the widget's name, so one run reports all
        // layout problems of a state.
        for (const ToolKit::LayoutFinding& finding : ToolKit::LayoutWalker::walk(*root))
            ADD_FAILURE() << finding.widget.toStdString() << ": " << finding.problem.toStdString();
        EXPECT_TRUE(inSight(named<QWidget>("turnOff"))) << "the footer is cut";
        // The wheel checks need the scrolling options, which the grab tab does not have.
        if (state.tab != MenuView::Tab::options)
            continue;
        const auto* scroll = named<QScrollArea>("optionsScroll");
        ASSERT_NE(scroll, nullptr);
        // The list runs from joinMode at the top to the shortcut at the bottom. This matters
        // because wheelTo moves one way only. Inserting at index 1 puts the switches between
        // joinMode and the languages.
        QList<const QWidget*> parts{named<QWidget>("joinMode"), named<QWidget>("languages"), named<QWidget>("hotKey")};
        for (const auto* toggle : view->findChildren<ToolKit::FrostToggleRow*>())
            parts.insert(1, toggle);
        if (const QWidget* warning = named<QWidget>("hotKeyWarning")) {
            // Shown with the options from the start.
            EXPECT_TRUE(inSight(warning)) << "the warning is out of sight";
            parts.append(warning);
        }
        ASSERT_NE(parts.first(), nullptr);
        // A warning may have scrolled the options down already, so they go back to the top before
        // the walk down begins.
        EXPECT_TRUE(wheelTo(parts.first(), false)) << "out of reach at the top";
        for (const QWidget* part : parts) {
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(wheelTo(part, true)) << "out of reach going down: " << part->objectName().toStdString();
        }
        // The same parts in reverse order, since a part can be reachable on the way down and still
        // be missed on the way up.
        for (auto part = parts.crbegin(); part != parts.crend(); ++part)
            EXPECT_TRUE(wheelTo(*part, false)) << "out of reach going up: " << (*part)->objectName().toStdString();
    }
}

// Changing a setting builds the options again: they stay where the user had
// scrolled them, so the switch just pressed is still under the pointer.
TEST_F(GrabberPanelTest, theOptionsKeepTheirPlaceWhenASettingChanges)
{
    AppModel model;
    auto root = panel(model);
    view->setTab(MenuView::Tab::options);
    root->show();
    settle();
    auto* picker = named<ToolKit::FrostSegmented>("hotKey");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wheelTo(picker, true));
    // This is the value to compare with later. It must be above zero, because options that went
    // back to the top would otherwise look as if they had kept their place.
    const int offset = named<QScrollArea>("optionsScroll")->verticalScrollBar()->value();
    ASSERT_GT(offset, 0) << "the options all fit: nothing to keep";
    // The fourth preset differs from the one stored at the start, so the setting really changes
    // and the options are built again.
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->segmentRects(picker->width()).at(3).center().toPoint());
    EXPECT_EQ(settings.values().hotKey, HotKeyPreset::all().at(3).id);
    settle();
    // From here on the old picker serves only as an address to compare with. The rebuild may have
    // deleted it, so the checks below look the control up again.
    ASSERT_NE(named<ToolKit::FrostSegmented>("hotKey"), picker) << "the options were not built again";
    EXPECT_EQ(named<QScrollArea>("optionsScroll")->verticalScrollBar()->value(), offset);
    EXPECT_TRUE(inSight(named<QWidget>("hotKey")));
    // Back on the grab tab and again on the options: they start at the top.
    view->setTab(MenuView::Tab::grab);
    settle();
    // Keeping the place is meant for a rebuild within the tab. Leaving the tab gives it up, so a
    // user who comes back starts at offset 0.
    view->setTab(MenuView::Tab::options);
    settle();
    EXPECT_EQ(named<QScrollArea>("optionsScroll")->verticalScrollBar()->value(), 0);
}

TEST_F(GrabberPanelTest, theNoteLeavesOnItsOwnTime)
{
    // The note takes its time from the manual scheduler, so only advance() can make it leave.
    HUD hud(scheduler);
    hud.show({QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 3 lines"), std::nullopt, {}}, {400, 500, 300, 100});
    // A QPointer becomes null when its widget is deleted, so the note can still be asked about
    // after the HUD has let go of it.
    QPointer<QWidget> first = hud.panel();
    ASSERT_NE(first, nullptr);
    // No input at all for the window system (the live test clicks through it).
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating));
    // A plain note stands for 1.6 s: it is still there at 1.59 s and gone at 1.61 s.
    scheduler.advance(1.59);
    EXPECT_EQ(hud.panel(), first);
    scheduler.advance(0.02);
    EXPECT_EQ(hud.panel(), nullptr);

    int offered = 0;
    // A note with an offer must take clicks, so it lacks the flag that lets input through. It also
    // stays longer, to leave time for deciding: after 4.9 s it is still up.
    hud.show({QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 1 line"), QStringLiteral("Copy QR code instead"),
              [&] { ++offered; }},
             {400, 500, 300, 100});
    QPointer<QWidget> second = hud.panel();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->windowFlags().testFlag(Qt::WindowTransparentForInput));
    scheduler.advance(4.9);
    EXPECT_EQ(hud.panel(), second);
    // A new note replaces it at once.
    hud.show({QStringLiteral("text.magnifyingglass"), QStringLiteral("No text found"), std::nullopt, {}}, {10, 10, 10, 10});
    EXPECT_NE(hud.panel(), second);
    // Deleted or only hidden, both will do, as long as the replaced note is no longer on the
    // screen.
    EXPECT_TRUE(!second || !second->isVisible());
    scheduler.advance(1.0);
    EXPECT_NE(hud.panel(), nullptr);  // on its own full time, not the replaced one's
    hud.dismiss();
    EXPECT_EQ(hud.panel(), nullptr);
    // Dismissing with no note up must do nothing. The count below then shows that neither being
    // replaced nor being dismissed runs an offer; only a click should.
    hud.dismiss();
    EXPECT_EQ(offered, 0);
}

TEST_F(GrabberPanelTest, theNoteFadesOnTheSharedMotionClockAndNotUnderReduceMotion)
{
    const HUDMessage done{QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 1 line"), std::nullopt, {}};
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        HUD hud(scheduler);
        Platform::ManualDisplayLink link;
        // Time and frames are driven apart: advance() moves the clock, and tick() lets the motion
        // draw a step for that time. Both are needed before a new opacity can be read.
        hud.motion().drive(scheduler.clock(), &link, reduce);
        hud.show(done, {400, 500, 300, 100});
        QPointer<QWidget> note = hud.panel();
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        // Full motion starts clear and is stepped in by the frame clock; reduce motion shows it at once.
        EXPECT_DOUBLE_EQ(note->windowOpacity(), reduce ? 1.0 : 0.0);
        // The frame clock runs only while something moves. With reduced motion there is nothing to
        // step, so it must not start at all.
        EXPECT_EQ(link.isRunning(), !reduce);
        scheduler.advance(HUD::fadeInSeconds / 2);
        link.tick();
        // The limits are wide on purpose: the note must be somewhere between clear and full,
        // whatever curve the fade follows.
        if (!reduce) {
            EXPECT_GT(note->windowOpacity(), 0.05);
            EXPECT_LT(note->windowOpacity(), 0.95);
        }
        // This brings the clock to one and a half times the fade-in, past its end. The opacity
        // must stop at exactly 1, and the frame clock must stop with it.
        scheduler.advance(HUD::fadeInSeconds);
        link.tick();
        EXPECT_DOUBLE_EQ(note->windowOpacity(), 1.0);
        EXPECT_FALSE(link.isRunning());

        // The fade-out starts 1.6 s after the note appeared.
        scheduler.advance(HUD::shownSeconds - 1.5 * HUD::fadeInSeconds + 0.01);
        // The HUD gives up the note as soon as the fade-out starts, although its widget may still
        // be visible. That is why the note itself is followed through the QPointer.
        EXPECT_EQ(hud.panel(), nullptr);
        if (reduce) {
            // Gone at once: nothing lingers on screen.
            EXPECT_TRUE(!note || !note->isVisible());
            continue;
        }
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->isVisible());
        link.tick();
        // Read after a tick just behind the start of the fade, this gives a value that the one
        // half a fade later has to be below.
        const qreal partWay = note->windowOpacity();
        scheduler.advance(HUD::fadeOutSeconds / 2);
        link.tick();
        EXPECT_LT(note->windowOpacity(), partWay);
        EXPECT_GT(note->windowOpacity(), 0.0);
        // A new note now does not cut the old one's fade short.
        hud.show(done, {10, 10, 10, 10});
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->isVisible());
        // The second half of the fade plus a little. No tick follows, so the old note's removal
        // must not depend on another frame being drawn.
        scheduler.advance(HUD::fadeOutSeconds / 2 + 0.01);
        EXPECT_TRUE(!note || !note->isVisible());
        EXPECT_NE(hud.panel(), nullptr);
    }
}

TEST_F(GrabberPanelTest, bothGrabButtonsAreRowsFromTheirLeadingEdge)
{
    AppModel model;
    int fromScreen = 0;
    int fromFile = 0;
    model.grabFromScreen = [&] { ++fromScreen; };
    model.grabFromFile = [&] { ++fromFile; };
    auto root = panel(model);
    root->show();
    settle();
    auto* screen = named<ToolKit::FrostButton>("grabScreen");
    auto* file = named<ToolKit::FrostButton>("grabFile");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(file, nullptr);
    // Equal widths make the comparisons below meaningful, since each x is measured from its own
    // button's left edge.
    EXPECT_EQ(screen->width(), file->width()) << "both wide";
    const auto* screenSymbol = screen->findChild<ToolKit::FrostSymbol*>();
    const auto* fileSymbol = file->findChild<ToolKit::FrostSymbol*>();
    const auto* fileTitle = file->findChild<ToolKit::FrostLabel*>(QStringLiteral("grabTitle"));
    // All three are used below without another check, so a missing one has to end the test here.
    ASSERT_TRUE(screenSymbol && fileSymbol && fileTitle);
    EXPECT_EQ(fileTitle->text(), QStringLiteral("Grab text from image file…"));
    EXPECT_EQ(fileSymbol->x(), screenSymbol->x()) << "the symbols stand at the same leading inset";
    EXPECT_EQ(fileTitle->x(), screen->findChild<ToolKit::FrostLabel*>(QStringLiteral("grabTitle"))->x());
    // The title has to end more than 6 short of the button's right edge. One centred or stretched
    // over the whole row would not leave that room.
    EXPECT_LT(fileTitle->x() + fileTitle->width(), file->width() - 6) << "the title leads; the room is after it";
    // Clicks on the words go to the buttons.
    QTest::mouseClick(file, Qt::LeftButton, {}, fileTitle->geometry().center());
    // This click lands 8 from the left edge at half the height, away from the title, because the
    // whole row has to react and not just the words.
    QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(8, screen->height() / 2));
    EXPECT_EQ(fromFile, 1);
    EXPECT_EQ(fromScreen, 1);
}

TEST(GrabberPictures, theCopiedNoteStandsUnderTheWordsItCopied)
{
    const QRectF selection = GrabberPictures::selection();
    const QSizeF note(150, 40);
    // In this frame y grows downwards, unlike in HUD::origin, so a note under the selection has
    // its top at the selection's bottom. Touching edges do not count as intersecting for QRectF.
    const QRectF frame = GrabberPictures::noteFrame(note, selection);
    EXPECT_EQ(frame.size(), note);
    EXPECT_FALSE(frame.intersects(selection)) << "the last copied line stays in view";
    EXPECT_DOUBLE_EQ(frame.top(), selection.bottom());
    EXPECT_DOUBLE_EQ(frame.center().x(), selection.center().x());
    // Near the bottom of the screen it goes above instead, still clear of the words.
    const QRectF low(282, 740, 706, 50);
    // This selection ends at 740 + 50 = 790. A note of 40 below it would reach 830, beyond the 800
    // of the overlay scenes, so it has to stand with its bottom at 740.
    const QRectF above = GrabberPictures::noteFrame(note, low);
    EXPECT_FALSE(above.intersects(low));
    EXPECT_DOUBLE_EQ(above.bottom(), low.top());
}

#ifdef KESP_LEXMOND_PICTURES
// Draws a note without an offer and one with it. Each gets a root of its own, sized to its
// content, so the picture is no larger than the note and its margins.
TEST_F(GrabberPanelTest, notePictures)
{
    const struct {
        const char* file;
        HUDMessage message;
    } notes[] = {
        {"hud.png", {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 3 lines"), std::nullopt, {}}},
        {"hud-offer.png",
         {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 2 lines"), QStringLiteral("Copy QR code instead"), {}}},
    };
    QDir().mkpath(QStringLiteral(KESP_LEXMOND_PICTURES));
    for (const auto& note : notes) {
        SCOPED_TRACE(note.file);
        ToolKit::FrostRoot root(ToolKit::FrostRoot::Kind::window, ToolKit::FrostContext::snapshot());
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(18, 12, 18, 24);
        auto* view = new HUDView(note.message.symbol, note.message.text, note.message.actionTitle, {});
        layout->addWidget(view);
        root.setContent(holder);
        root.adjustSize();
        const QImage image = root.grab().toImage();
        // The offer's button must not make the note taller: both kinds are 40 high.
        EXPECT_EQ(view->height(), 40);
        EXPECT_TRUE(image.save(QStringLiteral(KESP_LEXMOND_PICTURES "/%1").arg(QString::fromUtf8(note.file))));
    }
}
#endif

} // namespace

namespace {

TEST(GrabberPictures, everyPictureIsWrittenOrTheRunSaysSo)
{
    // Everything is written below a temporary folder. The check on the default history file
    // further down also needs a run where that file did not exist before, since it cannot tell an
    // old file from a new one.
    QTemporaryDir folder;
    const QString directory = folder.filePath(QStringLiteral("lexmond"));
    ASSERT_TRUE(Lexmond::GrabberPictures::snapshot(directory));
    const struct {
        const char* file;
        QSize size;
    } pictures[] = {
        {"panel.png", {340, 592}},           {"panel-copied-and-drop.png", {340, 592}}, {"panel-empty.png", {340, 592}},
        {"panel-needs-access.png", {340, 592}}, {"panel-needs-access-asked.png", {340, 592}},
        {"panel-options.png", {340, 592}},   {"panel-options-shortcut-taken.png", {340, 592}},
        {"overlay-start.png", {1280, 800}},  {"overlay-selecting.png", {1280, 800}}, {"overlay-copied.png", {1280, 800}},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        // A picture that was not written loads as a null image of size zero, so the size checks
        // fail for a missing file too.
        const QImage image(QDir(directory).filePath(QString::fromLatin1(p.file)));
        // Every picture is drawn at twice the density: the panel as designed or as big as its
        // options need, the overlay scenes at exactly their size.
        const bool panel = QByteArray(p.file).startsWith("panel");
        if (panel) {
            // For a panel of 340 × 592 this asks for at least 680 × 1184 pixels.
            EXPECT_GE(image.width(), 2 * p.size.width());
            EXPECT_GE(image.height(), 2 * p.size.height());
        } else {
            EXPECT_EQ(image.size(), 2 * p.size);
        }
    }
    const QImage hud(QDir(directory).filePath(QStringLiteral("hud.png")));
    EXPECT_FALSE(hud.isNull());
    // At twice the density a width is an even number of pixels, whatever the length of the note's
    // text.
    EXPECT_EQ(hud.width() % 2, 0);
    // The settings suite and the history file of the program are left alone.
    EXPECT_FALSE(QFileInfo::exists(Lexmond::GrabHistory::defaultFile()));

    // A folder that cannot be made (a file stands in its way) is a failure, not a quiet success.
    QFile blocker(folder.filePath(QStringLiteral("taken")));
    // An ordinary file now has the name that the path needs for a folder, so "taken/lexmond"
    // cannot be created whatever rights the user has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Lexmond::GrabberPictures::snapshot(folder.filePath(QStringLiteral("taken/lexmond"))));
}

} // namespace
