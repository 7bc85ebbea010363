/*
 * Shows the controls for the editor's current tool and mark, between a fixed header and a fixed
 * block with the drag row, Copy and Save. Clicks go to the editor, and its changed signal comes
 * back to refresh, so the controls take their state from the editor and not from each other.
 * Refresh updates the fixed parts every time, but replaces the middle sections only when
 * signature, a text made of what they depend on, differs from the last one. The handlers check a
 * guarded editor pointer because the sidebar doesn't own the editor.
 */
#include "Inkwen/Views/Sidebar.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Views/DragRow.h"
#include "Platform/Clipboard/Clipboard.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "ToolKit/Design/Rows/FrostHelpRow.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Keys/KeyText.h"
#include "ToolKit/Layout/LayoutClearing.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QJsonDocument>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Inkwen {

using ToolKit::Frost;

namespace {

// One colour button of the style controls.
class ColorSwatch : public QWidget {
public:
    // The selected state is fixed for the swatch's life. Another choice shows up when the style
    // section is rebuilt with new swatches.
    ColorSwatch(MarkColor color, bool selected, std::function<void()> action)
        : m_color(color), m_selected(selected), m_action(std::move(action))
    {
        setFixedHeight(26);
        setMinimumWidth(16);
        setToolTip(MarkColors::label(color));
        setAccessibleName(MarkColors::label(color));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The ring runs along the edge and the colour is inset by 3, so a gap stays between them.
        // At the height of 26, the colour reaches from 3.5 to 22.5 and is 19 high.
        if (m_selected) {
            p.setPen(QPen(Frost::accent(), Frost::design().selectedBorderWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), Frost::controlRadius(), Frost::controlRadius());
        }
        p.setPen(QPen(Frost::borderStrong(), Frost::borderWidth()));
        p.setBrush(MarkColors::color(m_color));
        p.drawRoundedRect(outer.adjusted(3, 3, -3, -3), Frost::smallRadius(), Frost::smallRadius());
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (m_action)
            m_action();
    }

private:
    MarkColor m_color;
    bool m_selected;
    std::function<void()> m_action;
};

// The words beside a section's title: the detail style, digits of one width.
ToolKit::FrostLabel* trailing(const QString& text)
{
    // With digits of one width the words don't jitter while a crop is dragged and its size counts
    // up or down.
    auto* label = new ToolKit::FrostLabel(text, ToolKit::FrostText::detail, Frost::Token::secondary);
    label->setMonospacedDigits(true);
    return label;
}

QString capitalised(QString text)
{
    // An empty text has no first character to index, so it is returned as it came.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString Sidebar::hiddenHelp()
{
    return QStringLiteral("What is underneath is replaced in the picture you copy or save. To hide text for certain, "
                          "cover it with a filled rectangle.");
}

// Creates the lasting parts once, from top to bottom. Only what lies inside m_sections is replaced
// later. The closing refresh reads the header, callout, bottom block and sections, so it has to
// stay after all of them.
Sidebar::Sidebar(Editor* editor, bool embedded, Platform::Clipboard* clipboard, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(Frost::gap()));

    auto* openButton = new ToolKit::FrostIconButton(QStringLiteral("folder"),
                                                    ToolKit::KeyText::help(QStringLiteral("Open another picture"), QStringLiteral("⌘O")));
    connect(openButton, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->chooseFile();
    });
    const auto info = InkwenTool::info();
    m_header = new ToolKit::EmbeddableHeader(embedded, info.symbol, info.name, QStringLiteral("Open a picture to mark it up"),
                                             openButton);
    column->addWidget(m_header);

    const QString shortcut = ToolKit::KeyText::fromGlyphs(info.shortcut.value_or(QString()));
    // The text is put together once, and refresh decides whether it shows. A tool without a
    // shortcut would leave the title without its keys, but refresh keeps the callout hidden in
    // that case.
    m_callout = new ToolKit::FrostCallout(
        QStringLiteral("keyboard"), shortcut + QStringLiteral(" is taken"),
        QStringLiteral("Another app is using this shortcut, so it can't open a picture here. Paste one with ") +
            ToolKit::KeyText::fromGlyphs(QStringLiteral("⌘V")) + QStringLiteral(" instead."),
        ToolKit::FrostTone::warning);
    column->addWidget(m_callout);

    auto* scroll = new QScrollArea;
    m_scroll = scroll;
    ToolKit::FrostScrollBar::install(scroll);
    // The sections take the viewport's width, so no sideways scrolling is needed and only their
    // height can outgrow the area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_sections = new QWidget;
    m_sections->setAutoFillBackground(false);
    // This empty layout has to exist before the first refresh, because rebuildSections casts it to
    // a QVBoxLayout and fills it.
    new QVBoxLayout(m_sections);
    scroll->setWidget(m_sections);
    // Drawn through a mask, the area paints nothing of its own: the window shows through.
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    QPalette clear = scroll->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        clear.setColor(role, Qt::transparent);
    // The area, its viewport and its content each have a palette of their own, and any one left
    // opaque would cover the window behind.
    for (QWidget* widget : {static_cast<QWidget*>(scroll), scroll->viewport(), m_sections})
        widget->setPalette(clear);
    // The foot of the sections fades out as it scrolls under the bottom block.
    m_fade = new QGraphicsOpacityEffect(scroll);
    // Qt starts this effect at an opacity of 0.7, which would dim the whole area. At 1 only the
    // mask takes anything away.
    m_fade->setOpacity(1);
    scroll->setGraphicsEffect(m_fade);
    // The mask is measured in the area's own height, so it has to be worked out again at each
    // resize.
    scroll->installEventFilter(this);
    // The stretch gives the sections all spare height and so holds the bottom block at the foot.
    column->addWidget(scroll, 1);

    m_bottom = new QWidget;
    auto* bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(10);
    m_dragRow = new DragRow(editor);
    bottom->addWidget(m_dragRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* copy = new ToolKit::FrostButton(QStringLiteral("Copy"), {ToolKit::FrostButtonStyle::Kind::prominent, false, true},
                                          QStringLiteral("doc.on.doc"));
    copy->setToolTip(ToolKit::KeyText::help(QStringLiteral("Copy the marked-up picture at full resolution"), QStringLiteral("⌘C")));
    auto* save = new ToolKit::FrostButton(QStringLiteral("Save…"), {ToolKit::FrostButtonStyle::Kind::glass, false, true},
                                          QStringLiteral("square.and.arrow.down"));
    save->setToolTip(ToolKit::KeyText::help(QStringLiteral("Save a copy as PNG or JPEG. The original is never changed"),
                                            QStringLiteral("⌘S")));
    // Without a clipboard passed in, Copy uses the system's. The click handler keeps a plain
    // pointer, so a clipboard passed in must outlive this sidebar.
    Platform::Clipboard* target = clipboard ? clipboard : &Platform::Clipboard::system();
    connect(copy, &ToolKit::FrostButton::clicked, this, [this, target] {
        if (m_editor)
            m_editor->copy(*target);
    });
    connect(save, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_editor)
            m_editor->saveAs();
    });
    buttons->addWidget(copy);
    buttons->addWidget(save);
    bottom->addLayout(buttons);
    column->addWidget(m_bottom);

    // This one signal drives all later updates. A change the editor makes without emitting it
    // doesn't show here.
    if (m_editor)
        connect(m_editor, &Editor::changed, this, &Sidebar::refresh);
    refresh();
}

QBrush Sidebar::fadeMask() const { return m_fade->opacityMask(); }

// Only watches: the event is passed on, so the scroll area still handles its own resize. Qt has
// already set the new height when this event arrives.
bool Sidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize)
        updateFade();
    return QWidget::eventFilter(watched, event);
}

// Keeps the area opaque down to scrollFade above its foot, then fades it to nothing. If scrollFade
// were 20, a height of 400 would put the last opaque stop at 1 - 20 / 400 = 0.95.
void Sidebar::updateFade()
{
    const qreal height = m_scroll->height();
    // At such a height the stop would fall to 0 or below, and a height of 0 would mean a division
    // by zero, so the area is hidden altogether.
    if (height <= scrollFade) {
        m_fade->setOpacityMask(Qt::transparent);
        return;
    }
    QLinearGradient mask(0, 0, 0, height);
    mask.setColorAt(0, Qt::black);
    mask.setColorAt(1 - scrollFade / height, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    m_fade->setOpacityMask(mask);
}

// Joins what the sections show into one text, so that a single comparison tells whether they are
// out of date. A section that comes to show some further state needs that state added here, or it
// will go stale while the text stays the same.
QString Sidebar::signature() const
{
    if (!m_editor)
        return {};
    const auto kind = m_editor->styleKind();
    const MarkStyle s = m_editor->shownStyle();
    const auto size = m_editor->shownTextSize();
    // The selection is listed besides the style, so going from one mark to another that looks the
    // same still counts as a change. A crop of 120.7 by 80.2 enters as 120x80, cut to whole
    // numbers as the crop section shows it. Moving the crop without resizing it therefore rebuilds
    // nothing.
    QStringList parts{EditorTools::rawValue(m_editor->tool()), kind ? MarkKinds::rawValue(*kind) : QStringLiteral("-"),
                      QString::number(QJsonDocument(s.toJson()).toJson().size()) + QString::fromUtf8(QJsonDocument(s.toJson()).toJson()),
                      size ? TextSizes::rawValue(*size) : QStringLiteral("-"),
                      m_editor->selection() ? QString::number(*m_editor->selection()) : QStringLiteral("-"),
                      m_editor->editing() ? QStringLiteral("typing") : QString(),
                      m_editor->cropRect() ? QStringLiteral("%1x%2").arg(qint64(m_editor->cropRect()->width())).arg(qint64(m_editor->cropRect()->height()))
                                           : QString()};
    // These two digits carry the enabled states of Forward and Backward, which can change while
    // tool, style and selection stay the same.
    for (Arrangement a : {Arrangement::forward, Arrangement::backward})
        parts.append(m_editor->canArrange(a) ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(u'|');
}

// Runs on every change of the editor, so the cheap parts are set directly. A rebuild replaces
// every control in the sections, so skipping needless ones keeps a control the user is working
// with in place.
void Sidebar::refresh()
{
    const bool open = m_editor && m_editor->document();
    m_header->setSubtitle(open ? m_editor->status() : QStringLiteral("Open a picture to mark it up"));
    m_callout->setVisible(m_editor && m_editor->shortcutTaken() && InkwenTool::info().shortcut);
    m_bottom->setEnabled(open);
    const QString now = signature();
    if (now != m_signature) {
        // Stored before the rebuild, so a refresh arriving during it finds the same text and
        // doesn't start another.
        m_signature = now;
        rebuildSections();
    }
}

void Sidebar::rebuildSections()
{
    auto* column = static_cast<QVBoxLayout*>(m_sections->layout());
    // Everything is removed first, since the add methods below only append.
    ToolKit::LayoutClearing::clear(column);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(int(Frost::gap()));
    if (!m_editor)
        return;
    // Cropping has a section to itself. With any other tool the style section comes first and the
    // arrange section below it.
    if (m_editor->tool() == EditorTool::crop) {
        addCropSection(column);
    } else {
        addStyleSection(column);
        addArrangeSection(column);
    }
    // Takes up the spare height, so short sections stay at the top instead of spreading out.
    column->addStretch(1);
}

// Covers both stages of a crop. Until a part is chosen there is no size beside the title, the help
// asks for a drag and the Crop button is disabled. Sizes are cut and not rounded, so 640.9 by
// 400.2 reads 640 × 400 px.
void Sidebar::addCropSection(QVBoxLayout* column)
{
    const auto& crop = m_editor->cropRect();
    auto* section = new ToolKit::FrostSection(
        QStringLiteral("Crop"), std::nullopt, 12,
        crop ? trailing(QStringLiteral("%1 × %2 px").arg(qint64(crop->width())).arg(qint64(crop->height()))) : nullptr);
    section->addRow(new ToolKit::FrostHelpRow(
        QStringLiteral("crop"), crop ? QStringLiteral("Drag the handles to adjust. The marks stay where they are on what is kept.")
                                     : QStringLiteral("Drag on the picture to choose the part to keep.")));
    auto* row = new QWidget;
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    auto* cancel = new ToolKit::FrostButton(QStringLiteral("Cancel"), {ToolKit::FrostButtonStyle::Kind::glass, true, true});
    cancel->setToolTip(ToolKit::KeyText::help(QStringLiteral("Leave the picture as it is"), QStringLiteral("⎋")));
    auto* apply = new ToolKit::FrostButton(QStringLiteral("Crop"), {ToolKit::FrostButtonStyle::Kind::glass, true, true});
    apply->setToolTip(ToolKit::KeyText::help(QStringLiteral("Cut the picture down to the chosen part"), QStringLiteral("↩")));
    apply->setEnabled(crop.has_value());
    // Cancel has no call of its own: it picks the select tool, and the refresh that follows the
    // tool change replaces this section.
    connect(cancel, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_editor)
            m_editor->pick(EditorTool::select);
    });
    connect(apply, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_editor)
            m_editor->applyCrop();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    section->addRow(row);
    column->addWidget(section);
}

// Ends in one of three ways: a hint when there is no kind to style, an explanation for kinds that
// hide what is underneath, or the colours followed by the controls this kind uses. The first two
// add the section and return early, so a control added further down doesn't reach them.
void Sidebar::addStyleSection(QVBoxLayout* column)
{
    const auto kind = m_editor->styleKind();
    const MarkStyle s = m_editor->shownStyle();
    // Text being typed counts as selected here, so the title says that the controls act on it and
    // not on the next mark.
    const bool selected = m_editor->selectedMark() || m_editor->editing();
    auto* section = new ToolKit::FrostSection(
        QStringLiteral("Style"), std::nullopt, 12,
        kind ? trailing((selected ? QStringLiteral("Selected: ") : QString()) + MarkKinds::label(*kind)) : nullptr);
    if (!kind) {
        section->addRow(new ToolKit::FrostHelpRow(
            QStringLiteral("cursorarrow.click"),
            QStringLiteral("Click a mark to move it, resize it or change how it looks. Double-click text to reword it.")));
        column->addWidget(section);
        return;
    }
    if (MarkKinds::hides(*kind)) {
        section->addRow(new ToolKit::FrostHelpRow(QStringLiteral("eye.slash"), hiddenHelp()));
        column->addWidget(section);
        return;
    }
    auto* grid = new QWidget;
    auto* colours = new QGridLayout(grid);
    colours->setContentsMargins(0, 0, 0, 0);
    colours->setSpacing(4);
    int i = 0;
    // All swatches share row 0, and i counts the columns.
    for (MarkColor c : MarkColors::all()) {
        QPointer<Editor> editor = m_editor;
        colours->addWidget(new ColorSwatch(c, c == s.color, [editor, c] {
                               if (editor)
                                   editor->setColor(c);
                           }),
                           0, i++);
    }
    section->addRow(grid);
    // Builds a caption with a segmented control below it, for choices too wide to sit beside their
    // title. The caller's pick receives the value of the chosen option, not its label.
    const auto segmented = [this](const QString& title, QList<ToolKit::FrostOption> options, const QVariant& chosen,
                                  std::function<void(const QVariant&)> pick) {
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        stack->addWidget(new ToolKit::FrostLabel(title, ToolKit::FrostText::body, Frost::Token::text));
        auto* control = new ToolKit::FrostSegmented(options, chosen, false);
        control->setAccessibleName(title);
        connect(control, &ToolKit::FrostSegmented::selectionChanged, this, [pick](const QVariant& v) {
            // An invalid value means that nothing is chosen, so it isn't passed on as a choice.
            if (v.isValid())
                pick(v);
        });
        stack->addWidget(control);
        return box;
    };
    QPointer<Editor> editor = m_editor;
    if (MarkKinds::usesThickness(*kind)) {
        QList<ToolKit::FrostOption> options;
        // Each option carries the raw value, which is turned back into the enum on a click; the
        // capitalised form is only its label.
        for (Thickness t : Thicknesses::all())
            options.append(ToolKit::FrostOption(Thicknesses::rawValue(t), capitalised(Thicknesses::rawValue(t))));
        section->addRow(segmented(QStringLiteral("Thickness"), options, Thicknesses::rawValue(s.thickness), [editor](const QVariant& v) {
            if (editor)
                editor->setThickness(Thicknesses::fromRawValue(v.toString()).value_or(Thickness::medium));
        }));
    }
    // The options carry plain booleans, so s.filled selects the right one directly and the handler
    // reads the answer with toBool.
    if (MarkKinds::canFill(*kind)) {
        auto* shape = new ToolKit::FrostSegmented(
            {ToolKit::FrostOption(false, QStringLiteral("Outline")), ToolKit::FrostOption(true, QStringLiteral("Filled"))},
            s.filled, false);
        shape->setFixedWidth(shapeWidth);
        shape->setAccessibleName(QStringLiteral("Shape"));
        connect(shape, &ToolKit::FrostSegmented::selectionChanged, this, [editor](const QVariant& v) {
            if (v.isValid() && editor)
                editor->setFilled(v.toBool());
        });
        section->addRow(new ToolKit::FrostRow(QStringLiteral("Shape"), std::nullopt, ToolKit::FrostTone::plain, std::nullopt, shape));
    }
    if (MarkKinds::usesTextSize(*kind)) {
        QList<ToolKit::FrostOption> options;
        for (TextSize t : TextSizes::all())
            options.append(ToolKit::FrostOption(TextSizes::rawValue(t), capitalised(TextSizes::rawValue(t))));
        // There may be no size to show. An invalid value then goes to the control in place of a
        // size, so none is claimed as current.
        const auto shown = m_editor->shownTextSize();
        section->addRow(segmented(QStringLiteral("Size"), options, shown ? QVariant(TextSizes::rawValue(*shown)) : QVariant(),
                                  [editor](const QVariant& v) {
                                      // A text that names no size is dropped here, whereas the
                                      // thickness handler falls back to medium.
                                      if (const auto size = TextSizes::fromRawValue(v.toString()); size && editor)
                                          editor->setTextSize(*size);
                                  }));
    }
    if (*kind == MarkKind::text) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* labels = new QVBoxLayout;
        labels->addWidget(new ToolKit::FrostLabel(QStringLiteral("Solid backing"), ToolKit::FrostText::body, Frost::Token::text));
        labels->addWidget(new ToolKit::FrostLabel(QStringLiteral("Reads on any picture"), ToolKit::FrostText::detail, Frost::Token::secondary));
        line->addLayout(labels, 1);
        auto* toggle = new ToolKit::FrostToggle(s.backing);
        toggle->setAccessibleName(QStringLiteral("Solid backing"));
        connect(toggle, &ToolKit::FrostToggle::toggled, this, [editor](bool on) {
            if (editor)
                editor->setBacking(on);
        });
        line->addWidget(toggle);
        section->addRow(row);
    }
    column->addWidget(section);
}

// The four buttons get their enabled state once, when they are built. They stay right because
// signature holds the selection and both arrange answers, so a change in any of them builds the
// section anew.
void Sidebar::addArrangeSection(QVBoxLayout* column)
{
    auto* section = new ToolKit::FrostSection(QStringLiteral("Arrange"), std::nullopt, 8);
    const auto button = [](const QString& title, const QString& symbol, const QString& tip, ToolKit::FrostButtonStyle::Kind kind) {
        auto* b = new ToolKit::FrostButton(title, {kind, true, true}, symbol);
        b->setToolTip(tip);
        return b;
    };
    using K = ToolKit::FrostButtonStyle::Kind;
    auto* forward = button(QStringLiteral("Forward"), QStringLiteral("square.3.layers.3d.top.filled"),
                           ToolKit::KeyText::help(QStringLiteral("Bring the selected mark forward"), QStringLiteral("⌘]")), K::glass);
    auto* backward = button(QStringLiteral("Backward"), QStringLiteral("square.3.layers.3d.bottom.filled"),
                            ToolKit::KeyText::help(QStringLiteral("Send the selected mark backward"), QStringLiteral("⌘[")), K::glass);
    auto* duplicate = button(QStringLiteral("Duplicate"), QStringLiteral("plus.square.on.square"),
                             ToolKit::KeyText::help(QStringLiteral("Make a copy of the selected mark"), QStringLiteral("⌘D")), K::glass);
    auto* remove = button(QStringLiteral("Delete"), QStringLiteral("trash"),
                          ToolKit::KeyText::help(QStringLiteral("Remove the selected mark"), QStringLiteral("⌫")), K::destructive);
    forward->setEnabled(m_editor->canArrange(Arrangement::forward));
    backward->setEnabled(m_editor->canArrange(Arrangement::backward));
    // Only a selected mark counts here. Typing alone, which the style section treats as selected,
    // doesn't enable Duplicate or Delete.
    const bool selected = m_editor->selectedMark().has_value();
    duplicate->setEnabled(selected);
    remove->setEnabled(selected);
    QPointer<Editor> editor = m_editor;
    connect(forward, &ToolKit::FrostButton::clicked, this, [editor] { if (editor) editor->arrange(Arrangement::forward); });
    connect(backward, &ToolKit::FrostButton::clicked, this, [editor] { if (editor) editor->arrange(Arrangement::backward); });
    connect(duplicate, &ToolKit::FrostButton::clicked, this, [editor] { if (editor) editor->duplicateSelection(); });
    connect(remove, &ToolKit::FrostButton::clicked, this, [editor] { if (editor) editor->deleteSelection(); });
    // Two rows of two: Forward beside Backward, then Duplicate beside Delete.
    for (const auto& pair : {std::pair{forward, backward}, std::pair{duplicate, remove}}) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(pair.first);
        line->addWidget(pair.second);
        section->addRow(row);
    }
    column->addWidget(section);
}

// Collects from the rebuilt sections only, so the header and the bottom block are left out. The
// order is by type and not by place on screen: labels, then button titles, then section names.
QStringList Sidebar::shownTexts() const
{
    QStringList texts;
    for (auto* label : m_sections->findChildren<ToolKit::FrostLabel*>())
        texts.append(label->text());
    for (auto* b : m_sections->findChildren<ToolKit::FrostButton*>())
        texts.append(b->title());
    for (auto* s : m_sections->findChildren<ToolKit::FrostSection*>())
        texts.append(s->accessibleName());
    return texts;
}

// Searches the whole sidebar, so Copy and Save… are found as well. The title has to match exactly,
// with the ellipsis as one character, and null means there is no such button now. A button from
// the sections lasts only until the next rebuild, so look it up again instead of keeping it.
ToolKit::FrostButton* Sidebar::button(const QString& title) const
{
    for (auto* b : findChildren<ToolKit::FrostButton*>())
        if (b->title() == title)
            return b;
    return nullptr;
}

} // namespace Inkwen
