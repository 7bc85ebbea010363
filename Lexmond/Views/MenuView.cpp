/*
 * Builds the grabber's panel from the state of the model, the settings and the history, and passes
 * the user's clicks and drops back to them. Nothing is patched in place: a change signal or a tab
 * switch queues one rebuild, which throws away the widgets in the layout and makes new ones. What
 * has to outlive a rebuild is therefore kept in members: the tab, the last warning, the options'
 * scroll area and the drop highlight, which stays outside the layout. Control handlers write to
 * the model or the settings and leave the redrawing to the signals that follow.
 */
#include "Lexmond/Views/MenuView.h"

#include "Lexmond/Controller/AppModel.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/HistoryRow.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Frost/FrostTone.h"
#include "ToolKit/Design/Layout/Overlay.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Design/Theme/Design.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include "Platform/App/Bundle.h"
#include "Platform/Text/TextLanguages.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>

namespace Lexmond {
namespace {

// Serves both as the header's title and inside the help text of the history toggle, so the two
// cannot drift apart.
const QString toolName = QStringLiteral("Copy Text from Screen");

// The dashed accent frame shown over the panel while a picture is dragged over it.
class DropHighlight : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The frame sits 8 points inside the panel, with a faint accent fill under the dashed line.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
        const qreal radius = ToolKit::Frost::cardRadius();
        ToolKit::FrostSurface::fillRounded(painter, box, radius, ToolKit::Frost::faded(ToolKit::Frost::accent(), 0.1));
        const qreal width = ToolKit::Frost::design().selectedBorderWidth;
        QPen pen(ToolKit::Frost::accent(), width);
        // Qt counts dash lengths in pen widths, so dividing by the width keeps dashes of 6 points
        // and gaps of 5 whatever the border width: at a width of 2 the pattern is 3 and 2.5.
        pen.setDashPattern({6 / width, 5 / width});
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path; moving the path in by half the width keeps the whole
        // line inside the filled box.
        painter.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
    }
};

// Lays the items side by side in a new holder, which takes them over as children. A null item
// becomes a stretch: one at the end pushes the items to the leading edge, one at each end centres
// them, and one in the middle drives its neighbours apart.
QWidget* row(QList<QWidget*> items, int spacing)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        if (item)
            layout->addWidget(item);
        else
            layout->addStretch(1);
    }
    return holder;
}

// A wide grab button whose face is a row from its leading edge: the symbol
// in an 18-point frame, the title, then (after at least 6 points) whatever
// trails it. The face is laid over an untitled button and lets every click
// through to it.
ToolKit::FrostButton* grabButton(const QString& symbolName, const QString& title, ToolKit::FrostButtonStyle::Kind kind,
                                 QWidget* trailing)
{
    const bool prominent = kind == ToolKit::FrostButtonStyle::Kind::prominent;
    const ToolKit::Frost::Token ink = prominent ? ToolKit::Frost::Token::onAccent : ToolKit::Frost::Token::text;
    auto* button = new ToolKit::FrostButton(QString(), ToolKit::FrostButtonStyle{kind, false, true});
    // The button itself has no title, so assistive tools would find it nameless without this.
    button->setAccessibleName(title);
    auto* face = new QHBoxLayout(button);
    face->setContentsMargins(14, 0, trailing ? 8 : 14, 0);
    face->setSpacing(9);
    auto* symbol = new ToolKit::FrostSymbol(symbolName, 13, ink);
    symbol->setFrameWidth(18);
    auto* words = new ToolKit::FrostLabel(title, ToolKit::FrostText::bodyStrong, ink);
    words->setObjectName(QStringLiteral("grabTitle"));
    if (trailing)
        words->setMinimumScale(0.8);  // the desktop's key names leave less room than glyphs would
    face->addWidget(symbol);
    face->addWidget(words);
    face->addStretch(1);
    // The stretch can shrink to nothing, so the fixed spacing is what keeps the title and the
    // trailing widget apart.
    face->addSpacing(6);
    if (trailing)
        face->addWidget(trailing);
    // These parts lie on top of the button and would otherwise take the clicks and the hovering
    // meant for it. The casts give the list one element type; the trailing widget may be null and
    // is then passed over.
    for (QWidget* part : {static_cast<QWidget*>(symbol), static_cast<QWidget*>(words), trailing})
        if (part)
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

// A warning under a control: the triangle, then the words in the detail
// style and the warning colour, wrapping.
QWidget* warningLine(const QString& text)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("hotKeyWarning"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* symbol = new ToolKit::FrostSymbol(QStringLiteral("exclamationmark.triangle.fill"), 11, ToolKit::Frost::Token::warning);
    auto* words = new ToolKit::FrostLabel(text, ToolKit::FrostText::detail, ToolKit::Frost::Token::warning);
    words->setObjectName(QStringLiteral("hotKeyWarningText"));
    words->setMaximumLines(0);
    words->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(words, 1);
    return line;
}

// The panel's width is fixed, so wrapped texts take their lines from the start.
void fitWrappedLabels(QWidget* holder, qreal width)
{
    // Searches the whole tree under the holder, so labels nested inside a card or zone are found
    // too. The width has to be the one the labels really get: a larger one would count too few
    // lines and leave the text short of room.
    for (ToolKit::FrostLabel* label : holder->findChildren<ToolKit::FrostLabel*>()) {
        if (label->maximumLines() == 1)
            continue;
        // Even an empty text keeps one line of height. The product is rounded up as a whole: three
        // lines at a spacing of 14.3 come to 42.9 and so to 43.
        const qsizetype lines = std::max<qsizetype>(1, label->linesAt(width).size());
        label->setMinimumHeight(int(std::ceil(lines * QFontMetricsF(label->font()).lineSpacing())));
    }
}

} // namespace

// The model, settings and history are held by reference and must outlive the view. An embedded
// panel leaves out its own header and takes drops itself; otherwise the header is built and drops
// are not accepted here.
MenuView::MenuView(AppModel& model, Settings& settings, GrabHistory& history, bool embedded,
                   std::function<QString()> statusLine, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_settings(settings)
    , m_history(history)
    , m_embedded(embedded)
    , m_statusLine(std::move(statusLine))
{
    setObjectName(QStringLiteral("LexmondPanel"));
    m_layout = new QVBoxLayout(this);
    const int gap = int(ToolKit::Frost::gap());
    m_layout->setContentsMargins(gap, gap, gap, gap);
    m_layout->setSpacing(gap);
    // Must exist before the first rebuild, which sets its visibility and raises it. It belongs to
    // the view and not to the layout, so clearing the layout leaves it alone.
    m_highlight = new DropHighlight(this);
    m_highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    ToolKit::Overlay::mark(m_highlight);
    m_highlight->hide();
    setAcceptDrops(embedded);
    connect(&m_model, &AppModel::changed, this, &MenuView::scheduleRebuild);
    connect(&m_settings, &Settings::valuesChanged, this, &MenuView::scheduleRebuild);
    connect(&m_history, &GrabHistory::changed, this, &MenuView::scheduleRebuild);
    // Called directly, not queued, so the panel already has its content when the constructor
    // returns.
    rebuild();
}

QString MenuView::takenWarning(const QString& shortcut)
{
    return QStringLiteral("Another app is using ") + shortcut + QStringLiteral(". Pick another.");
}

// The status line is asked for afresh at each rebuild, so it is as old as the last one. Without a
// callback it is empty.
QWidget* MenuView::makeHeader()
{
    return new ToolKit::FrostHeader(QStringLiteral("text.viewfinder"), toolName, m_statusLine ? m_statusLine() : QString());
}

// Without a version the app's name is left out as well, so the line never ends in a bare name.
QString MenuView::footerText(const QString& appName, const QString& version)
{
    if (version.isEmpty())
        return QStringLiteral("Works offline");
    return QStringLiteral("Works offline · ") + appName + u' ' + version;
}

// Takes the mode as the plain number that the segmented control also uses for its options. A
// number outside the three modes passes through the switch and gives an empty text.
QString MenuView::modeExplanation(int mode)
{
    switch (JoinMode(mode)) {
    case JoinMode::lines: return QStringLiteral("Every line on screen becomes a line of text.");
    case JoinMode::smart: return QStringLiteral("Wrapped lines are joined; paragraphs, lists and headings stay separate.");
    case JoinMode::paragraph: return QStringLiteral("Everything is joined into a single paragraph.");
    }
    return {};
}

// The member changes at once, but the widgets follow only with the queued rebuild. Choosing the
// current tab again returns early, which spares a pointless rebuild.
void MenuView::setTab(Tab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    scheduleRebuild();
}

// Gathers changes: however many signals arrive before the event loop runs, the flag lets one
// rebuild through, and that one reads the latest state. The queued call is bound to the view, so
// it is dropped if the view is destroyed first.
void MenuView::scheduleRebuild()
{
    // A control of the panel may be the sender: it is replaced only after its handler returns.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void MenuView::rebuild()
{
    // Reset before anything is built, so a change signalled during the rebuild queues another
    // instead of being lost.
    m_rebuildPending = false;
    // Where the options stood, for the options built again; from the grab
    // tab they start at the top.
    const int optionsOffset = m_optionsScroll ? m_optionsScroll->verticalScrollBar()->value() : 0;
    // No scroll area means the options were not on show. Forgetting the last warning makes it
    // count as new when the tab is opened again, so it is scrolled into view once more.
    if (!m_optionsScroll)
        m_optionsWarning.clear();
    // The area is about to be cleared away with the rest of the layout, so the pointer must not
    // outlast it. Its offset has been read above for that reason; makeOptionsScroll sets the
    // pointer again if the options are shown.
    m_optionsScroll = nullptr;
    // Hidden at once: the old pieces are freed only when the event loop comes round.
    ToolKit::LayoutClearing::clear(m_layout);
    if (!m_embedded)
        m_layout->addWidget(makeHeader());
    auto* tabs = new ToolKit::FrostSegmented(
        {ToolKit::FrostOption(int(Tab::grab), QStringLiteral("Grab"), QStringLiteral("text.viewfinder")),
         ToolKit::FrostOption(int(Tab::options), QStringLiteral("Options"), QStringLiteral("slider.horizontal.3"))},
        int(m_tab), false);
    tabs->setObjectName(QStringLiteral("tabs"));
    connect(tabs, &ToolKit::FrostSegmented::selectionChanged, this,
            [this](const QVariant& value) { setTab(Tab(value.toInt())); });
    m_layout->addWidget(tabs);
    if (m_tab == Tab::grab) {
        if (!m_model.hasScreenAccess())
            m_layout->addWidget(makeCard());
        m_layout->addWidget(makeGrabButtons());
        // Earlier grabs stay within reach even without screen access. With neither grabs nor
        // access the list is left out, as its empty state would invite a screen grab that cannot
        // work yet; the stretch then holds the footer at the bottom.
        if (!m_history.grabs().isEmpty() || m_model.hasScreenAccess())
            m_layout->addWidget(makeRecent(), 1);
        else
            m_layout->addStretch(1);
    } else {
        const QString unavailable = m_model.shortcutsUnavailable();
        // Shortcuts that cannot work at all outrank one that is taken: picking another would not
        // help there, so only the first message is shown.
        const QString warning = !unavailable.isEmpty() ? unavailable
                                : m_model.hotKeyTaken() ? takenWarning(m_settings.preset().displayText())
                                                        : QString();
        m_layout->addWidget(makeOptionsScroll(warning, optionsOffset), 1);
    }
    m_layout->addWidget(makeFooter());
    m_highlight->setVisible(m_model.dropTargeted());
    // Widgets created later are stacked above earlier ones, so the highlight would otherwise end
    // up beneath the new content.
    m_highlight->raise();
}

QWidget* MenuView::makeCard()
{
    // What the desktop needs: on X11 nothing (programs read the screen there,
    // so the card only shows when the display cannot be read); on Wayland the
    // screenshot portal hands over a picture once the user allows the program.
    const QString app = ToolKit::ToolHost::shared().appName;
    // Three cases share the card. A reason why access is impossible replaces the message and
    // leaves out the button; after an earlier request the card points to the privacy settings and
    // offers to check again; before that it explains the need and offers to ask. Both forms of the
    // button make the same request to the model.
    const bool asked = m_model.askedForAccess();
    const QString reason = m_model.accessUnavailable();
    QString message;
    if (!reason.isEmpty())
        message = reason;  // nothing to allow or to open: the message says why
    else if (asked)
        message = QStringLiteral("Allow ") + app +
                  QStringLiteral(" to take screenshots in the desktop's privacy settings, then check again. It only looks "
                                 "at the area you drag over, when you grab. Image files work without this.");
    else
        message = QStringLiteral("To read text in other apps' windows, ") + app +
                  QStringLiteral(" needs a screenshot from the desktop's screenshot portal, which asks you once. It only "
                                 "looks at the area you drag over, and nothing leaves your computer. Image files work "
                                 "without this.");
    QWidget* actions = nullptr;
    if (reason.isEmpty()) {
        auto* button = new ToolKit::FrostButton(
            asked ? QStringLiteral("Check Again") : QStringLiteral("Allow Screenshots…"),
            ToolKit::FrostButtonStyle{ToolKit::FrostButtonStyle::Kind::prominent, true, false});
        button->setObjectName(QStringLiteral("accessButton"));
        button->setToolTip(asked ? QStringLiteral("Looks again whether ") + app + QStringLiteral(" may take screenshots")
                                 : QStringLiteral("The desktop asks you to confirm"));
        connect(button, &ToolKit::FrostButton::clicked, this, [this] { m_model.requestAccess(); });
        actions = row({button, nullptr}, 0);
    }
    auto* card = new ToolKit::FrostCallout(QStringLiteral("lock.shield.fill"), QStringLiteral("Screen capture is off"),
                                           message, ToolKit::FrostTone::warning, {}, actions);
    card->setObjectName(QStringLiteral("accessCard"));
    // The labels are fitted to the panel's width less the gaps on both sides and a further 80. If
    // the gap were 12 and the panel 360 wide, that would be 256.
    fitWrappedLabels(card, panelSize.width() - 2 * ToolKit::Frost::gap() - 80);
    return card;
}

QWidget* MenuView::makeGrabButtons()
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Read while building. A newly picked shortcut reaches the key through the settings' change
    // signal and the rebuild it queues.
    const QString shortcut = m_settings.preset().displayText();
    auto* key = new ToolKit::FrostKey(shortcut);
    key->setObjectName(QStringLiteral("shortcutKey"));
    auto* screen = grabButton(QStringLiteral("text.viewfinder"), QStringLiteral("Grab text from screen"),
                              ToolKit::FrostButtonStyle::Kind::prominent, key);
    screen->setObjectName(QStringLiteral("grabScreen"));
    connect(screen, &ToolKit::FrostButton::clicked, this, [this] { m_model.grabFromScreen(); });
    column->addWidget(screen);
    auto* file = grabButton(QStringLiteral("photo"), QStringLiteral("Grab text from image file…"),
                            ToolKit::FrostButtonStyle::Kind::glass, nullptr);
    file->setObjectName(QStringLiteral("grabFile"));
    connect(file, &ToolKit::FrostButton::clicked, this, [this] { m_model.grabFromFile(); });
    column->addWidget(file);
    // Tray icons take no drops here, so the hint always names the window.
    auto* hint = new ToolKit::FrostHint(QStringLiteral("You can also drop an image on this window"));
    hint->setObjectName(QStringLiteral("dropHint"));
    hint->setContentsMargins(2, 0, 0, 0);
    column->addWidget(hint);
    return holder;
}

QWidget* MenuView::makeRecent()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("recent"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new ToolKit::FrostLabel(QStringLiteral("Recent"), ToolKit::FrostText::label, ToolKit::Frost::Token::text);
    title->setStyle(ToolKit::FrostText::label, QFont::DemiBold);
    title->setContentsMargins(2, 0, 0, 0);
    // Stays null when there is nothing to clear. The title row then gets a second stretch in place
    // of the button, and the title keeps its leading position.
    QWidget* clear = nullptr;
    const QList<Grab>& grabs = m_history.grabs();
    if (!grabs.isEmpty()) {
        auto* button = new ToolKit::FrostButton(QStringLiteral("Clear"), ToolKit::FrostButtonStyle::frostSmall());
        button->setObjectName(QStringLiteral("clear"));
        button->setToolTip(QStringLiteral("Forget every recent grab"));
        connect(button, &ToolKit::FrostButton::clicked, this, [this] { m_history.clear(); });
        clear = button;
    }
    QWidget* titleRow = row({title, nullptr, clear}, 0);
    // A fixed height keeps the title row from jumping when the Clear button comes or goes.
    titleRow->setFixedHeight(int(ToolKit::Frost::design().smallControlHeight));
    column->addWidget(titleRow);
    // With no grabs a drop zone fills the space and names the current shortcut. It also takes the
    // model's drop state, so it is built to match a drag in progress.
    if (grabs.isEmpty()) {
        auto* zone = new ToolKit::FrostDropZone(
            QStringLiteral("text.viewfinder"), QStringLiteral("Nothing grabbed yet"),
            QStringLiteral("Press ") + m_settings.preset().displayText() + QStringLiteral(" and drag over some text."),
            m_model.dropTargeted());
        zone->setObjectName(QStringLiteral("emptyState"));
        // The labels get the panel's width less its two gaps and the zone's own padding on both
        // sides.
        fitWrappedLabels(zone, panelSize.width() - 2 * ToolKit::Frost::gap() - 2 * ToolKit::FrostDropZone::padding);
        column->addWidget(zone, 1);
        return holder;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(6);
    for (const Grab& grab : grabs) {
        // The handler captures its own copy of the grab, since the history may drop or move the
        // entry before the click comes. Only the row whose id matches the one just copied is built
        // in its copied state.
        auto* entry = new HistoryRow(grab, m_model.justCopied() == grab.id, [this, grab] { m_model.copyAgain(grab); });
        rows->addWidget(entry);
    }
    // Takes up the spare height, so a few rows stay together at the top instead of being spread
    // over the list.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    ToolKit::FrostScrollBar::install(scroll);
    scroll->setObjectName(QStringLiteral("recentList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the background fill of its widget on. Left on, it
    // would hide the panel's surface behind the rows.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return holder;
}

// Builds the four sections from one snapshot of the settings. The snapshot only sets how the
// controls start out; each handler reads the settings again when it runs.
QWidget* MenuView::makeOptions(const QString& warning)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("options"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(ToolKit::Frost::gap()));
    const Preferences values = m_settings.values();

    auto* lines = new ToolKit::FrostSection(QStringLiteral("Line breaks"), std::nullopt, 9);
    auto* modes = new ToolKit::FrostSegmented({ToolKit::FrostOption(int(JoinMode::lines), QStringLiteral("Keep lines")),
                                               ToolKit::FrostOption(int(JoinMode::smart), QStringLiteral("Smart")),
                                               ToolKit::FrostOption(int(JoinMode::paragraph), QStringLiteral("Paragraph"))},
                                              int(values.joinMode), false);
    modes->setObjectName(QStringLiteral("joinMode"));
    connect(modes, &ToolKit::FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
        // Changes one field in a fresh copy of the settings. Writing back the values read while
        // building could undo another option changed in the meantime.
        Preferences changed = m_settings.values();
        changed.joinMode = JoinMode(value.toInt());
        m_settings.setValues(changed);
    });
    lines->addRow(modes);
    auto* explanation = new ToolKit::FrostLabel(modeExplanation(int(values.joinMode)), ToolKit::FrostText::detail,
                                                ToolKit::Frost::Token::secondary);
    explanation->setMaximumLines(0);
    explanation->setMinimumHeight(30);
    explanation->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lines->addRow(explanation);
    column->addWidget(lines);

    auto* toggles = new ToolKit::FrostSection(std::nullopt, std::nullopt, 14);
    // Each entry pairs a toggle with a pointer to the Preferences member it controls, so one
    // handler serves them all. A further switch needs only a further entry here, as long as its
    // field is a bool.
    const struct {
        const char* title;
        bool on;
        QString help;
        bool Preferences::*field;
    } rows[] = {
        {"Read columns in order", values.detectColumns,
         QStringLiteral("Read columns one after the other: a page with two columns is read down the first, then down the second"),
         &Preferences::detectColumns},
        {"Sound when text is copied", values.playSound, QStringLiteral("Play a sound when text is copied"),
         &Preferences::playSound},
        {"Remember grabs after quitting", values.rememberHistory,
         QStringLiteral("Recent grabs are otherwise forgotten when ") + toolName + QStringLiteral(" is switched off or ") +
             ToolKit::ToolHost::shared().appName + QStringLiteral(" quits"),
         &Preferences::rememberHistory},
    };
    for (const auto& entry : rows) {
        auto* toggle = new ToolKit::FrostToggleRow(QString::fromUtf8(entry.title), std::nullopt, std::nullopt, entry.on);
        toggle->setToolTip(entry.help);
        // Copied out of the table because the handler runs long after this local array is gone; a
        // captured reference to the entry would dangle.
        auto field = entry.field;
        connect(toggle->toggle(), &ToolKit::FrostToggle::toggled, this, [this, field](bool on) {
            Preferences changed = m_settings.values();
            changed.*field = on;
            m_settings.setValues(changed);
        });
        toggles->addRow(toggle);
    }
    column->addWidget(toggles);

    auto* languages = new ToolKit::FrostSection(QStringLiteral("Languages"), std::nullopt, 9);
    auto* inUse = new ToolKit::FrostLabel(
        languagesText(Platform::TextLanguages::inUse(), Platform::TextLanguages::missing()), ToolKit::FrostText::detail,
        ToolKit::Frost::Token::secondary);
    inUse->setObjectName(QStringLiteral("languages"));
    inUse->setMaximumLines(0);
    inUse->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    languages->addRow(inUse);
    column->addWidget(languages);

    auto* shortcut = new ToolKit::FrostSection(QStringLiteral("Shortcut"), std::nullopt, 9);
    QList<ToolKit::FrostOption> presets;
    // Each option carries the preset's id as its value and the key names as its title. The id is
    // what the hotKey setting holds, so it both marks the current choice and is written back by
    // the handler below.
    for (const HotKeyPreset& preset : HotKeyPreset::all())
        presets.append(ToolKit::FrostOption(preset.id, preset.displayText()));
    // The desktop's key names ("Ctrl+Shift+Super+T") are too long for more
    // than one segment across the panel: one under another.
    auto* picker = new ToolKit::FrostSegmented(presets, values.hotKey, false);
    picker->setColumns(1);
    picker->setObjectName(QStringLiteral("hotKey"));
    connect(picker, &ToolKit::FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
        Preferences changed = m_settings.values();
        changed.hotKey = value.toString();
        m_settings.setValues(changed);
    });
    shortcut->addRow(picker);
    // Placed under the picker in the last section. makeOptionsScroll relies on this when it
    // scrolls to the very end to show a new warning.
    if (!warning.isEmpty())
        shortcut->addRow(warningLine(warning));
    column->addWidget(shortcut);
    column->addStretch(1);
    return holder;
}

// Wraps the options in a scroll area and puts it back where the old one stood, or at the end when
// a new warning has come. The position cannot be set here, as the scroll range is still unknown,
// so a handler applies it once the range changes.
QWidget* MenuView::makeOptionsScroll(const QString& warning, int offset)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("optionsScroll"));
    ToolKit::FrostScrollBar::install(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    QWidget* options = makeOptions(warning);
    options->setAutoFillBackground(false);
    scroll->setWidget(options);
    ToolKit::FrostScrollFade::install(scroll, Qt::Vertical);
    // A warning that has just come is scrolled into view: it stands last.
    const bool newWarning = !warning.isEmpty() && warning != m_optionsWarning;
    m_optionsWarning = warning;
    // The largest int stands for the end: it is cut down to whatever maximum the bar has. An
    // offset of 0 needs no handler, since a new area starts at the top.
    const int wanted = newWarning ? std::numeric_limits<int>::max() : offset;
    if (wanted > 0) {
        // The range is known once the options are laid out at the area's
        // width; the user's own scrolling ends the wait.
        QScrollBar* bar = scroll->verticalScrollBar();
        // The handler has to end its own connection, which exists only once connect has returned.
        // Shared storage lets it, and the handler for the user's scrolling, reach the connection
        // later.
        auto follow = std::make_shared<QMetaObject::Connection>();
        *follow = connect(bar, &QScrollBar::rangeChanged, bar, [bar, wanted, follow](int, int maximum) {
            // The range may grow in steps. With 120 wanted, a maximum of 80 moves the bar to 80
            // and keeps waiting; a later maximum of 300 moves it to 120 and ends the wait. When
            // the end is wanted, no real maximum gets that far, so the bar follows the end as the
            // range changes.
            bar->setValue(std::min(wanted, maximum));
            if (maximum >= wanted)
                disconnect(*follow);
        });
        // The signal comes from the user's actions on the bar and not from setValue, so the
        // handler above does not cut itself off. Disconnecting a second time does nothing.
        connect(bar, &QScrollBar::actionTriggered, bar, [follow] { disconnect(*follow); });
    }
    m_optionsScroll = scroll;
    return scroll;
}

// Both language arguments are tesseract codes: those in use come as one string, the missing ones
// as a list that is joined with plus signs for the lookup of their names.
QString MenuView::languagesText(const QString& inUse, const QStringList& missing)
{
    QString text = QStringLiteral("Text is read in ") + Platform::TextLanguages::names(inUse) + QStringLiteral(".");
    if (missing.isEmpty())
        return text + QStringLiteral(" The languages of your language settings are read too once their "
                                     "tesseract-ocr packages from your distribution are installed.");
    QStringList packages;
    // Package names use hyphens where the codes have underscores: "chi_sim" becomes
    // "tesseract-ocr-chi-sim". The code is copied first because replace alters the string it is
    // called on.
    for (const QString& code : missing)
        packages.append(QStringLiteral("tesseract-ocr-") + QString(code).replace(u'_', u'-'));
    packages.removeDuplicates();
    return text + QStringLiteral(" To read ") + Platform::TextLanguages::names(missing.join(u'+')) +
           QStringLiteral(" too, install ") + packages.join(QStringLiteral(", ")) +
           QStringLiteral(" from your distribution.");
}

QWidget* MenuView::makeFooter()
{
    const QString version = Platform::Bundle::version();
    auto* hint = new ToolKit::FrostHint(footerText(ToolKit::ToolHost::shared().appName, version),
                                        QStringLiteral("Text is read on this computer. Nothing is sent anywhere."));
    hint->setObjectName(QStringLiteral("footer"));
    auto* turnOff = new ToolKit::FrostButton(QStringLiteral("Turn Off"), ToolKit::FrostButtonStyle::frostSmall());
    turnOff->setObjectName(QStringLiteral("turnOff"));
    connect(turnOff, &ToolKit::FrostButton::clicked, this, [this] { m_model.turnOff(); });
    // The null at each end becomes a stretch, which keeps the hint and the button together in the
    // middle.
    return row({nullptr, hint, turnOff, nullptr}, 8);
}

// No layout manages the highlight, so it has to be given the panel's size by hand.
void MenuView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_highlight->setGeometry(rect());
}

// Takes in anything with URLs without checking that they lead to pictures; the model decides that
// at the drop. The highlight is not shown from here: the model holds the drop state, and the next
// rebuild reads it.
void MenuView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() || data->hasFormat(QStringLiteral("image/png")) || data->hasFormat(QStringLiteral("image/tiff"))) {
        m_model.setDropTargeted(true);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MenuView::dragLeaveEvent(QDragLeaveEvent*) { m_model.setDropTargeted(false); }

// The drop state is cleared first, so it ends whether or not the model takes the data. No leave
// event follows a drop that would clear it otherwise. The model's answer decides whether the
// source is told that the drop was accepted.
void MenuView::dropEvent(QDropEvent* event)
{
    m_model.setDropTargeted(false);
    if (m_model.drop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace Lexmond
