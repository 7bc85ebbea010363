#include "ToolKit/Design/Layout/LayoutWalker.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Layout/ColumnHeading.h"
#include "ToolKit/Design/Layout/DrawnText.h"
#include "ToolKit/Design/Layout/Elision.h"
#include "ToolKit/Design/Layout/Overlay.h"
#include "ToolKit/Design/Layout/PaintedTextCheck.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "Platform/Drawing/TextReport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextEdit>

#include <cmath>

namespace ToolKit {
namespace {

QString sizeText(const QSize& size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1×%2 at (%3, %4)").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// The words a widget shows, for naming it and for the text rules.
QString shownText(const QWidget& widget)
{
    if (const auto* label = dynamic_cast<const FrostLabel*>(&widget))
        return label->text();
    if (const auto* button = dynamic_cast<const FrostButton*>(&widget))
        return button->title();
    if (const auto* chip = dynamic_cast<const FrostChip*>(&widget))
        return chip->title();
    if (const auto* chip = dynamic_cast<const FrostRemovableChip*>(&widget))
        return chip->title();
    if (const auto* segmented = dynamic_cast<const FrostSegmented*>(&widget)) {
        QStringList titles;
        for (const FrostOption& option : segmented->options())
            titles << option.title;
        return titles.join(QStringLiteral(" | "));
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    if (const auto* box = qobject_cast<const QComboBox*>(&widget))
        return box->currentText();
    return {};
}

// The words the walk reads from the widget itself and checks by the rules
// of its kind (a choice box's by its least size, which holds its longest
// item); whatever else it draws, its painter reports.
QStringList ownWords(const QWidget& widget)
{
    if (dynamic_cast<const FrostLabel*>(&widget) || qobject_cast<const QLabel*>(&widget) ||
        dynamic_cast<const FrostButton*>(&widget) || dynamic_cast<const FrostSegmented*>(&widget) ||
        qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget))
        return {shownText(widget)};
    // A field shows what is typed in it, scrolled to the caret, or its placeholder.
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return {field->text(), field->placeholderText()};
    const QWidget* parent = widget.parentWidget();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(parent); edit && edit->viewport() == &widget)
        return {edit->toPlainText(), edit->placeholderText()};
    if (const auto* edit = qobject_cast<const QTextEdit*>(parent); edit && edit->viewport() == &widget)
        return {edit->toPlainText(), edit->placeholderText()};
    // A list drawn by Qt's own item delegate shows its model's words, cut by
    // that delegate's rules; a delegate of ours reports what it draws.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent);
    if (!view || view->viewport() != &widget || !view->model() || !view->itemDelegate() ||
        view->itemDelegate()->metaObject() != &QStyledItemDelegate::staticMetaObject)
        return {};
    QStringList words;
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            words << model.index(row, column).data().toString();
    }
    return words;
}

// A scroll area's viewport: its children move under it as it scrolls.
bool scrolls(const QWidget& widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

// The widgets a layout places, through its nested layouts; a stack's pages
// take turns and are left out.
void placedBy(const QLayout* layout, QList<const QWidget*>& widgets)
{
    if (!layout || qobject_cast<const QStackedLayout*>(layout))
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            widgets << widget;
        else if (item->layout())
            placedBy(item->layout(), widgets);
    }
}

// The ends a scroll area fades out through an opacity mask on itself: the
// mask's gradient runs clear at a faded end.
Qt::Edges maskedEnds(const QAbstractScrollArea& area)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(area.graphicsEffect());
    const QGradient* gradient = effect && effect->isEnabled() ? effect->opacityMask().gradient() : nullptr;
    if (!gradient || gradient->type() != QGradient::LinearGradient || gradient->stops().isEmpty())
        return {};
    const auto* linear = static_cast<const QLinearGradient*>(gradient);
    const QPointF along = linear->finalStop() - linear->start();
    const bool vertical = std::abs(along.y()) >= std::abs(along.x());
    Qt::Edges edges;
    if (gradient->stops().first().second.alpha() < 255)
        edges |= vertical ? Qt::TopEdge : Qt::LeftEdge;
    if (gradient->stops().last().second.alpha() < 255)
        edges |= vertical ? Qt::BottomEdge : Qt::RightEdge;
    return edges;
}

// Whether anything is drawn in a band of a scroll area's view: a shown
// widget of its content that holds no shown widget of its own (a label, a
// control, a content that paints itself). Containers alone, and the gaps
// between what they hold, draw nothing.
bool drawsIn(const QWidget& content, const QWidget& viewport, const QRect& band)
{
    QList<const QWidget*> widgets{&content};
    for (const QWidget* child : content.findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        if (widget->isWindow() || (widget != &content && !widget->isVisibleTo(&content)))
            continue;
        bool holds = false;
        for (const QObject* child : widget->children()) {
            const auto* inner = qobject_cast<const QWidget*>(child);
            holds = holds || (inner && !inner->isWindow() && inner->isVisibleTo(&content));
        }
        if (!holds && QRect(widget->mapTo(&viewport, QPoint(0, 0)), widget->size()).intersects(band))
            return true;
    }
    return false;
}

// A box being typed in scrolls its text to the caret, as a field does.
bool typingScrolls(const QAbstractScrollArea& area)
{
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&area))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(&area))
        return !edit->isReadOnly();
    return false;
}

// The fixed gaps a layout keeps (its spacings, not its stretches), through
// its nested layouts: room no widget may take.
void fixedGaps(const QLayout* layout, QList<QRect>& gaps)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QSpacerItem* spacer = item->spacerItem(); spacer && !(spacer->expandingDirections() & Qt::Horizontal))
            gaps << spacer->geometry();
        else if (item->layout())
            fixedGaps(item->layout(), gaps);
    }
}

// The room beside a widget in its parent along its own row: up to the
// nearest shown sibling (or fixed gap) level with it on each side, else the
// edge of the parent's content (inside its layout's margins).
qreal roomBeside(const QWidget& widget, const QList<const QWidget*>& siblings)
{
    const QWidget* parent = widget.parentWidget();
    if (!parent)
        return 0;
    QRect content = parent->contentsRect();
    int spacing = 0;
    if (const QLayout* layout = parent->layout()) {
        content = content.marginsRemoved(layout->contentsMargins());
        spacing = std::max(layout->spacing(), 0);
    }
    const QRect own = widget.geometry();
    int left = content.left();
    int right = content.right() + 1;
    QList<QRect> obstacles;
    for (const QWidget* sibling : siblings) {
        if (sibling != &widget)
            obstacles << sibling->geometry();
    }
    fixedGaps(parent->layout(), obstacles);
    for (const QRect& other : obstacles) {
        if (other.isEmpty() || other.bottom() < own.top() || other.top() > own.bottom())
            continue;
        if (other.left() >= own.right() + 1)
            right = std::min(right, other.left() - spacing);
        else if (other.right() + 1 <= own.left())
            left = std::max(left, other.right() + 1 + spacing);
    }
    return std::max(0, own.left() - left) + std::max(0, right - own.right() - 1);
}

class Walk {
public:
    Walk(const QWidget& root, const Platform::TextReport& painted, const DrawnText& drawn)
        : m_root(root)
        , m_painted(painted)
        , m_drawn(drawn)
    {
    }

    QList<LayoutFinding> run()
    {
        visit(m_root);
        return m_findings;
    }

private:
    bool shown(const QWidget& widget) const { return &widget == &m_root || widget.isVisibleTo(&m_root); }

    void find(const QWidget& widget, const QString& problem)
    {
        const LayoutFinding finding{LayoutWalker::describe(widget), problem};
        if (!m_findings.contains(finding))
            m_findings << finding;
    }

    void visit(const QWidget& widget)
    {
        if (!shown(widget))
            return;
        checkSize(widget);
        checkText(widget);
        checkPainted(widget);
        checkKind(widget);
        checkScrolling(widget);
        checkChildren(widget);
        for (const QObject* child : widget.children()) {
            if (const auto* w = qobject_cast<const QWidget*>(child); w && !w->isWindow())
                visit(*w);
        }
    }

    void checkSize(const QWidget& widget)
    {
        if (widget.width() <= 0 || widget.height() <= 0) {
            find(widget, QStringLiteral("has no room: %1").arg(sizeText(widget.size())));
            return;
        }
        // Labels answer to the text rules; containers to their children's.
        if (widget.layout() || dynamic_cast<const FrostLabel*>(&widget) || qobject_cast<const QLabel*>(&widget))
            return;
        const QSize least = widget.minimumSizeHint();
        if (!least.isValid())
            return;
        if (widget.width() < least.width() || widget.height() < least.height())
            find(widget, QStringLiteral("smaller than its least size: %1, needs %2")
                             .arg(sizeText(widget.size()), sizeText(least)));
    }

    void checkText(const QWidget& widget)
    {
        if (const auto* label = dynamic_cast<const FrostLabel*>(&widget))
            return checkLabel(*label);
        if (const auto* label = qobject_cast<const QLabel*>(&widget))
            return checkQtLabel(*label);
        if (const auto* button = dynamic_cast<const FrostButton*>(&widget)) {
            const int needed = button->sizeHint().width();
            if (!button->title().isEmpty() && button->width() < needed && !Elision::allowed(button))
                find(widget, QStringLiteral("text cut: %1 wide, its words need %2").arg(button->width()).arg(needed));
            return;
        }
        if (const auto* segmented = dynamic_cast<const FrostSegmented*>(&widget)) {
            const QList<QRectF> rects = segmented->segmentRects(segmented->width());
            for (int i = 0; i < rects.size(); ++i) {
                const qreal needed = segmented->contentWidth(i);
                if (rects.at(i).width() + 0.5 < needed)
                    find(widget, QStringLiteral("segment \"%1\" cut: %2 wide, its words need %3")
                                     .arg(segmented->options().at(i).title)
                                     .arg(std::floor(rects.at(i).width()))
                                     .arg(std::ceil(needed)));
            }
            return;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
            const int needed = button->sizeHint().width();
            if (!button->text().isEmpty() && button->width() < needed)
                find(widget, QStringLiteral("text cut: %1 wide, its words need %2").arg(button->width()).arg(needed));
            return;
        }
        if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
            // A typed text scrolls in its field; the placeholder must show whole.
            if (!field->text().isEmpty() || field->placeholderText().isEmpty())
                return;
            const QMargins margins = field->textMargins() + field->contentsMargins();
            const qreal room = field->width() - margins.left() - margins.right() - 4;
            const qreal needed = QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText());
            if (needed > room && !Elision::allowed(field))
                find(widget, QStringLiteral("placeholder cut: %1 of room, its words need %2")
                                 .arg(std::floor(room))
                                 .arg(std::ceil(needed)));
        }
    }

    void checkLabel(const FrostLabel& label)
    {
        if (label.text().isEmpty())
            return;
        const int width = label.width();
        const int height = label.height();
        if (label.maximumLines() != 1) {
            const int needed = label.heightForWidth(width);
            if (height < needed)
                find(label, QStringLiteral("wrapped text shorter than its lines: %1 lines need %2 tall at %3 wide, has %4")
                                .arg(label.linesAt(width).size())
                                .arg(needed)
                                .arg(width)
                                .arg(height));
            const qsizetype whole = label.linesAt(width, 0).size();
            if (label.maximumLines() > 1 && whole > label.maximumLines() && !Elision::allowed(&label))
                find(label, QStringLiteral("text cut: capped at %1 lines, its words need %2 at %3 wide")
                                .arg(label.maximumLines())
                                .arg(whole)
                                .arg(width));
            if (label.linesAt(width).size() > 1)
                checkWrap(label, label.sizeHint().width());
            return;
        }
        const int lineHeight = label.heightForWidth(width);
        if (height < lineHeight)
            find(label, QStringLiteral("text cut at top and bottom: %1 tall, its line needs %2").arg(height).arg(lineHeight));
        const QStringList lines = label.linesAt(width);
        const bool cut = !lines.isEmpty() && lines.first() != label.text();
        // A middle (or leading) ellipsis is chosen by the caller: a cut by design.
        const bool chosen = label.elideMode() == Qt::ElideMiddle || label.elideMode() == Qt::ElideLeft;
        if (cut && !chosen && !Elision::allowed(&label))
            find(label, QStringLiteral("text cut: %1 wide, shows \"%2\"").arg(width).arg(lines.first()));
    }

    void checkQtLabel(const QLabel& label)
    {
        if (label.text().isEmpty())
            return;
        const QSize room = label.contentsRect().size();
        if (label.wordWrap()) {
            const int needed = label.heightForWidth(label.width());
            if (label.height() < needed)
                find(label, QStringLiteral("wrapped text shorter than its lines: needs %1 tall at %2 wide, has %3")
                                .arg(needed)
                                .arg(label.width())
                                .arg(label.height()));
            const QFontMetricsF metrics(label.font());
            const int frame = label.width() - room.width();
            if (label.textFormat() != Qt::RichText && needed > label.heightForWidth(QWIDGETSIZE_MAX))
                checkWrap(label, int(std::ceil(metrics.horizontalAdvance(label.text()))) + frame);
            return;
        }
        const QSize needed = label.sizeHint();
        if ((label.width() < needed.width() || label.height() < needed.height()) && !Elision::allowed(&label) &&
            room.width() < needed.width() - label.margin() * 2)
            find(label, QStringLiteral("text cut: %1, its words need %2").arg(sizeText(label.size()), sizeText(needed)));
    }

    // A text that wraps where its row has room for its whole line: the line
    // it needs (oneLine wide) fits its width and the room beside it.
    void checkWrap(const QWidget& label, int oneLine)
    {
        const QString text = shownText(label);
        if (text.contains(u'\n') || !label.parentWidget())
            return;
        QList<const QWidget*> siblings;
        for (const QObject* object : label.parentWidget()->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            if (sibling && !sibling->isWindow() && shown(*sibling))
                siblings << sibling;
        }
        const qreal room = roomBeside(label, siblings);
        if (oneLine <= label.width() + room)
            find(label, QStringLiteral("wraps needlessly: %1 wide beside %2 free in its row, its line needs %3")
                            .arg(label.width())
                            .arg(room)
                            .arg(oneLine));
    }

    // Where else than in the text something is drawn on the widget, level
    // with it or not: the other texts, symbols and pictures its painter drew,
    // and the widgets inside it.
    QList<QRectF> takenBeside(const QWidget& widget, const Platform::PaintedText& text,
                              const QList<Platform::PaintedText>& texts) const
    {
        QList<QRectF> taken;
        for (const Platform::PaintedText& other : texts) {
            if (other.text != text.text || other.rect != text.rect)
                taken << PaintedTextCheck::ink(other).intersected(other.rect);
        }
        for (const DrawnText::Piece& piece : m_drawn.texts(widget)) {
            // Its own glyphs lie in its rectangle.
            if (!text.rect.contains(piece.box.center()))
                taken << piece.box;
        }
        taken << m_drawn.pictures(widget);
        for (const QObject* object : widget.children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            if (child && !child->isWindow() && shown(*child))
                taken << QRectF(child->geometry());
        }
        return taken;
    }

    // The texts painters drew on the widget: each whole where it must be,
    // none on another, none cut beside room that would show more of it,
    // none drawn without a report; and for a column header, that they
    // stand where the header says its captions start.
    void checkPainted(const QWidget& widget)
    {
        const QList<Platform::PaintedText> texts = m_painted.on(widget);
        const bool bounded = !scrolls(widget);
        for (const Platform::PaintedText& text : texts) {
            for (const QString& problem : PaintedTextCheck::problems(widget, text, bounded))
                find(widget, problem);
            const QString roomy = PaintedTextCheck::cutWithRoom(widget, text, takenBeside(widget, text, texts), bounded);
            if (!roomy.isEmpty())
                find(widget, roomy);
        }
        for (const QString& problem : PaintedTextCheck::overlaps(texts))
            find(widget, problem);
        for (const QString& problem : PaintedTextCheck::unreported(m_drawn.texts(widget), texts, ownWords(widget)))
            find(widget, problem);
        const auto* heading = dynamic_cast<const ColumnHeading*>(&widget);
        if (!heading || texts.isEmpty())
            return;
        const QList<qreal> captions = heading->captionEdges();
        for (int i = 0; i < captions.size(); ++i) {
            // A caption is laid in a rectangle from its column's edge (and may
            // stand at its right, as a number does).
            qreal nearest = qInf();
            for (const Platform::PaintedText& text : texts) {
                const qreal left = text.rect.left();
                if (std::abs(left - captions.at(i)) < std::abs(nearest - captions.at(i)))
                    nearest = left;
            }
            if (std::abs(nearest - captions.at(i)) >= 1)
                find(widget, QStringLiteral("caption %1 drawn at %2, the header says it starts at %3")
                                 .arg(i + 1)
                                 .arg(std::round(nearest))
                                 .arg(captions.at(i)));
        }
    }

    // Content a scroll area's viewport cuts: the area must be able to scroll
    // to it and show that it can, by a bar or a fade at that edge.
    void checkScrolling(const QWidget& widget)
    {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(&widget);
        if (!area || !area->viewport() || typingScrolls(*area))
            return;
        const QSize view = area->viewport()->size();
        const auto* scrollArea = qobject_cast<const QScrollArea*>(area);
        const QWidget* content = scrollArea ? scrollArea->widget() : nullptr;
        const QRect placed = content && shown(*content) ? content->geometry() : QRect();
        // The ends a fade shows more beyond: the design's fade, or a mask. A
        // fade that falls on a gap only shows nothing of what lies beyond.
        Qt::Edges fades = maskedEnds(*area);
        Qt::Edges blank;
        if (const FrostScrollFade* fade = FrostScrollFade::of(area); fade && shown(*fade)) {
            const auto mark = [&](bool more, qreal length, Qt::Edge edge) {
                if (!more)
                    return;
                fades |= edge;
                if (placed.isEmpty())
                    return;
                const int reach = int(std::ceil(length));
                const int w = view.width();
                const int h = view.height();
                QRect band;
                QRect beyond;
                switch (edge) {
                case Qt::TopEdge:
                    band = QRect(0, 0, w, reach);
                    beyond = QRect(placed.topLeft(), QPoint(placed.right(), -1));
                    break;
                case Qt::BottomEdge:
                    band = QRect(0, h - reach, w, reach);
                    beyond = QRect(QPoint(placed.left(), h), placed.bottomRight());
                    break;
                case Qt::LeftEdge:
                    band = QRect(0, 0, reach, h);
                    beyond = QRect(placed.topLeft(), QPoint(-1, placed.bottom()));
                    break;
                case Qt::RightEdge:
                    band = QRect(w - reach, 0, reach, h);
                    beyond = QRect(QPoint(w, placed.top()), placed.bottomRight());
                    break;
                }
                const QWidget& viewport = *area->viewport();
                if (!drawsIn(*content, viewport, band) && drawsIn(*content, viewport, beyond))
                    blank |= edge;
            };
            const bool vertical = fade->orientation() == Qt::Vertical;
            mark(fade->moreBefore(), fade->fadedBefore(), vertical ? Qt::TopEdge : Qt::LeftEdge);
            mark(fade->moreAfter(), fade->fadedAfter(), vertical ? Qt::BottomEdge : Qt::RightEdge);
        }
        struct Side {
            const QScrollBar* bar;
            Qt::Edge before;
            Qt::Edge after;
            const char* beforeName;
            const char* afterName;
            int cutBefore;
            int cutAfter;
        };
        const Side sides[] = {
            {area->verticalScrollBar(), Qt::TopEdge, Qt::BottomEdge, "top", "foot",
             placed.isEmpty() ? 0 : -placed.top(), placed.isEmpty() ? 0 : placed.bottom() + 1 - view.height()},
            {area->horizontalScrollBar(), Qt::LeftEdge, Qt::RightEdge, "leading edge", "trailing edge",
             placed.isEmpty() ? 0 : -placed.left(), placed.isEmpty() ? 0 : placed.right() + 1 - view.width()},
        };
        for (const Side& side : sides) {
            const QScrollBar* bar = side.bar;
            const bool barShown = bar && bar->isVisibleTo(&m_root) && !bar->size().isEmpty() &&
                                  bar->maximum() > bar->minimum();
            // Without a content widget the bar's range is the content.
            const int before = content ? side.cutBefore : (bar ? bar->value() - bar->minimum() : 0);
            const int after = content ? side.cutAfter : (bar ? bar->maximum() - bar->value() : 0);
            const auto judge = [&](int cut, int reach, Qt::Edge edge, const char* name) {
                if (cut <= 0)
                    return;
                if (reach < cut)
                    find(widget, QStringLiteral("content cut at its %1: %2 px it cannot scroll to")
                                     .arg(QLatin1String(name))
                                     .arg(cut - std::max(reach, 0)));
                else if (!barShown && (blank & edge))
                    find(widget, QStringLiteral("content cut at its %1: %2 px, its fade lies over a gap only")
                                     .arg(QLatin1String(name))
                                     .arg(cut));
                else if (!barShown && !(fades & edge))
                    find(widget, QStringLiteral("content cut at its %1: %2 px with no bar or fade to show it")
                                     .arg(QLatin1String(name))
                                     .arg(cut));
            };
            judge(before, bar ? bar->value() - bar->minimum() : 0, side.before, side.beforeName);
            judge(after, bar ? bar->maximum() - bar->value() : 0, side.after, side.afterName);
        }
    }

    void checkKind(const QWidget& widget)
    {
        if (qobject_cast<const QScrollBar*>(&widget) && !widget.inherits("ToolKit::FrostScrollBar"))
            find(widget, QStringLiteral("a scroll bar without the design's look"));
        if (const auto* zone = dynamic_cast<const FrostDropZone*>(&widget))
            checkDropZone(*zone);
        if (const auto* heading = dynamic_cast<const ColumnHeading*>(&widget)) {
            const QList<qreal> captions = heading->captionEdges();
            const QList<qreal> columns = heading->rowColumnEdges();
            if (columns.isEmpty())
                return;
            if (captions.size() != columns.size()) {
                find(widget, QStringLiteral("%1 captions over %2 columns").arg(captions.size()).arg(columns.size()));
                return;
            }
            for (int i = 0; i < captions.size(); ++i) {
                if (std::abs(captions.at(i) - columns.at(i)) >= 1)
                    find(widget, QStringLiteral("caption %1 starts at %2, its column at %3")
                                     .arg(i + 1)
                                     .arg(captions.at(i))
                                     .arg(columns.at(i)));
            }
        }
    }

    // The panel of a drop zone is as tall as its content and centred in the
    // room its zone's parent has.
    void checkDropZone(const FrostDropZone& zone)
    {
        const QWidget* parent = zone.parentWidget();
        const QWidget* plate = zone.plate();
        if (!parent || !plate || !shown(*plate))
            return;
        const int natural = plate->hasHeightForWidth() ? plate->heightForWidth(plate->width()) : plate->sizeHint().height();
        if (plate->height() > natural + 1)
            find(zone, QStringLiteral("stretched to %1 tall, its content needs %2").arg(plate->height()).arg(natural));
        // Alone in its parent (an empty list's well) it is centred in the
        // parent; beside other views, in the room its layout gives it.
        bool alone = true;
        for (const QObject* object : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            if (sibling && sibling != &zone && !sibling->isWindow() && shown(*sibling))
                alone = false;
        }
        const QRect shown(plate->mapTo(parent, QPoint(0, 0)), plate->size());
        const QRect room = alone ? parent->contentsRect() : zone.geometry();
        if (std::abs(shown.center().x() - room.center().x()) > 1)
            find(zone, QStringLiteral("not centred in its parent: %1 in %2").arg(rectText(shown), rectText(room)));
    }

    void checkChildren(const QWidget& parent)
    {
        QList<const QWidget*> children;
        for (const QObject* object : parent.children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            if (child && !child->isWindow() && shown(*child))
                children << child;
        }
        if (!scrolls(parent)) {
            for (const QWidget* child : children) {
                if (!child->size().isEmpty() && !parent.rect().contains(child->geometry()))
                    find(*child, QStringLiteral("reaches outside its parent %1 (%2): clipped")
                                     .arg(LayoutWalker::describe(parent), sizeText(parent.size()))
                                     .prepend(rectText(child->geometry()) + u' '));
            }
        }
        QList<const QWidget*> placed;
        placedBy(parent.layout(), placed);
        // A scroll area places its own viewport, bars and corner.
        if (!qobject_cast<const QAbstractScrollArea*>(&parent)) {
            for (qsizetype i = 0; i < children.size(); ++i) {
                const QWidget* lower = children.at(i);
                for (qsizetype j = i + 1; j < children.size(); ++j) {
                    const QWidget* upper = children.at(j);
                    if ((placed.contains(lower) && placed.contains(upper)) || Overlay::marked(lower) ||
                        Overlay::marked(upper) || !lower->geometry().intersects(upper->geometry()))
                        continue;
                    find(*upper, QStringLiteral("lies over its sibling %1 (%2 over %3), and no layout places them apart")
                                     .arg(LayoutWalker::describe(*lower),
                                          rectText(upper->geometry()),
                                          rectText(lower->geometry())));
                }
            }
        }
        for (qsizetype i = 0; i < placed.size(); ++i) {
            if (!children.contains(placed.at(i)))
                continue;
            for (qsizetype j = i + 1; j < placed.size(); ++j) {
                if (children.contains(placed.at(j)) && placed.at(i)->geometry().intersects(placed.at(j)->geometry()))
                    find(*placed.at(j), QStringLiteral("overlaps its sibling %1 (%2 over %3)")
                                            .arg(LayoutWalker::describe(*placed.at(i)),
                                                 rectText(placed.at(j)->geometry()),
                                                 rectText(placed.at(i)->geometry())));
            }
        }
    }

    const QWidget& m_root;
    const Platform::TextReport& m_painted;
    const DrawnText& m_drawn;
    QList<LayoutFinding> m_findings;
};

} // namespace

QList<LayoutFinding> LayoutWalker::walk(QWidget& root)
{
    // Painted texts are seen by painting: the tree is drawn once on a device
    // that keeps what is drawn, while a report listens to what painters say
    // they draw. A watch walks a window at its first paint, inside that
    // paint: the root is drawn again on purpose, not repainted.
    Platform::TextReport painted(root);
    DrawnText drawn(root);
    drawn.render(root);
    return Walk(root, painted, drawn).run();
}

QString LayoutWalker::describe(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    name = name.mid(name.lastIndexOf(u':') + 1);
    if (!widget.objectName().isEmpty() && !widget.objectName().startsWith(QLatin1String("qt_")))
        name += u'#' + widget.objectName();
    QString text = shownText(widget).simplified();
    if (text.size() > 48)
        text = text.left(47) + QChar(0x2026);
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text);
    return name;
}

} // namespace ToolKit
