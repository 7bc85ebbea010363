/*
 * Works out what one row of the rename list says and looks like, then draws it. For the new name,
 * paint takes coloured pieces from newNamePieces, has elidedMiddle shorten them to the column and
 * passes the result to drawPieces. The horizontal layout comes from nameColumns, which columnEdges
 * also uses, so the edges reported for the header and the painted columns can't drift apart. The
 * vertical layout exists twice, in height and in paint, and the two must be changed together. A
 * problem in the proposal takes precedence over every other look of the name.
 */
#include "Relabo/Views/FileRow.h"

#include "Relabo/Engine/Graphemes.h"
#include "Relabo/Views/ChangedCharacters.h"
#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

using ToolKit::Frost;

namespace Relabo {
namespace {

const QString ellipsis = QStringLiteral("…");

qreal widthOf(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

// The baseline is a copy, so moving it along leaves the caller's point alone. Each piece is
// measured in the very font it is drawn in; measuring a semibold piece in the regular font would
// make the next piece overlap it or leave a gap.
void drawPieces(QPainter& painter, const QList<FileRow::Piece>& pieces, QPointF baseline)
{
    for (const FileRow::Piece& piece : pieces) {
        const QFont font = FileRow::fontOf(piece);
        painter.setFont(font);
        painter.setPen(Frost::resolve(piece.color));
        painter.drawText(baseline, piece.text);
        baseline.rx() += widthOf(piece.text, font);
    }
}

} // namespace

FileRow::FileRow(qsizetype index, Proposal proposal, bool selected)
    : m_index(index)
    , m_proposal(std::move(proposal))
    , m_selected(selected)
{
}

ChangedRuns FileRow::changedCharacters(const QString& oldName, const QString& newName)
{
    return ChangedCharacters::of(oldName, newName);
}

// Counts from one for the reader: index 0 shows as 1.
QString FileRow::number() const { return QString::number(m_index + 1); }

// Compares composed forms, so an é stored as one code point equals an e followed by a combining
// accent. Such a name is greyed as unchanged instead of having its accent marked.
bool FileRow::unchanged() const
{
    // Names compare as text: the same name in another normal form is the same name.
    return m_proposal.newName.normalized(QString::NormalizationForm_C)
           == m_proposal.originalName.normalized(QString::NormalizationForm_C);
}

// The problem is tested first, so a name that is unchanged and also has a problem still gets the
// red arrow.
Frost::Token FileRow::arrowColor() const
{
    if (hasProblem())
        return Frost::Token::danger;
    return unchanged() ? Frost::Token::tertiary : Frost::Token::accent;
}

// A problem or an unchanged name gives one piece in a single look. Otherwise each run of the
// comparison becomes a piece, semibold in the accent colour where it changed and regular where it
// did not, in the order of the new name.
QList<FileRow::Piece> FileRow::newNamePieces() const
{
    if (hasProblem())
        return {Piece{m_proposal.newName, Frost::Token::danger, QFont::Medium}};
    if (unchanged())
        return {Piece{m_proposal.newName, Frost::Token::tertiary, QFont::Normal}};
    QList<Piece> pieces;
    for (const ChangedRun& run : changedCharacters(m_proposal.originalName, m_proposal.newName)) {
        pieces.append(run.changed ? Piece{run.text, Frost::Token::accent, QFont::DemiBold}
                                  : Piece{run.text, Frost::Token::text, QFont::Normal});
    }
    return pieces;
}

QString FileRow::help() const
{
    // The problem is an optional value, so it may be read only after this test.
    if (hasProblem())
        return m_proposal.problem->message();
    return QDir(m_proposal.directory).filePath(m_proposal.originalName);
}

qreal FileRow::height(bool withProblem)
{
    const qreal line = QFontMetricsF(Frost::font(ToolKit::FrostText::body)).height();
    const qreal detail = QFontMetricsF(Frost::font(ToolKit::FrostText::detail)).height();
    return 2 * verticalInset + line + (withProblem ? 2 + detail : 0);
}

// Shares what the fixed parts leave equally between the names. For content 400 wide starting at 0,
// each gets (400 - 26 - 22 - 24) / 2 = 164: the current name spans 34 to 198 and the new one 236
// to 400, with the arrow between them at 206 to 228. Content narrower than 72 gives columns of
// width 0, never a negative one.
std::pair<QRectF, QRectF> FileRow::nameColumns(const QRectF& content)
{
    const qreal flexible = std::max<qreal>(0, (content.width() - numberWidth - arrowWidth - 3 * spacing) / 2);
    const QRectF current(content.left() + numberWidth + spacing, content.top(), flexible, content.height());
    const QRectF renamed(current.right() + spacing + arrowWidth + spacing, content.top(), flexible, content.height());
    return {current, renamed};
}

// Takes the whole row rectangle and applies the same insets as paint. A row 420 wide at 0 has its
// content from 10 to 410, which gives the edges 10, 44 and 246.
QList<qreal> FileRow::columnEdges(const QRectF& rect)
{
    const QRectF content = rect.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const auto [current, renamed] = nameColumns(content);
    return {content.left(), current.left(), renamed.left()};
}

QFont FileRow::fontOf(const Piece& piece)
{
    return piece.weight == QFont::Normal ? Frost::font(ToolKit::FrostText::body)
                                         : Frost::font(ToolKit::FrostText::body, piece.weight);
}

// Works on characters instead of the whole string because the pieces differ in font and colour.
// With characters and ellipsis 10 wide each, "abcdefgh" in a width of 60 leaves room for 50: a, h,
// b, g and c are taken in that order, f no longer fits, and the result is "abc…gh".
QList<FileRow::Piece> FileRow::elidedMiddle(const QList<Piece>& pieces, qreal width)
{
    // Every character with the look of its piece, so the cut keeps the marking.
    struct Character {
        QString text;
        int piece;
        qreal width;
    };
    QList<Character> characters;
    qreal total = 0;
    for (int p = 0; p < pieces.size(); ++p) {
        const QFont font = fontOf(pieces[p]);
        // Splitting by grapheme keeps a letter and its combining marks together, so the cut can't
        // part them.
        for (const QString& character : Graphemes::split(pieces[p].text)) {
            characters.append({character, p, widthOf(character, font)});
            total += characters.last().width;
        }
    }
    // The small tolerance keeps rounding in the summed widths from shortening a name that just
    // fits. Empty pieces also leave here for any width from 0 up, so the code below has at least
    // one character to index.
    if (total <= width + 0.01)
        return pieces;

    // May be negative in a very narrow column; then no character is taken and the ellipsis stands
    // alone.
    const qreal room = width - widthOf(ellipsis, Frost::font(ToolKit::FrostText::body));
    qsizetype front = 0;
    qsizetype back = characters.size();
    // The characters before front and those from back on are kept, and the ones between are
    // dropped. The first character that doesn't fit ends the loop, even if a narrower one waits at
    // the other end.
    qreal used = 0;
    // Take characters from both ends in turn while they fit.
    for (bool fromFront = true; front < back; fromFront = !fromFront) {
        const qsizetype next = fromFront ? front : back - 1;
        if (used + characters[next].width > room)
            break;
        used += characters[next].width;
        fromFront ? ++front : --back;
    }

    QList<Piece> result;
    // Joins neighbours of equal look, so the single characters become whole stretches again and
    // are drawn as few texts.
    auto append = [&](const QString& text, const Piece& look) {
        if (!result.isEmpty() && result.last().color == look.color && result.last().weight == look.weight)
            result.last().text += text;
        else
            result.append(Piece{text, look.color, look.weight});
    };
    for (qsizetype k = 0; k < front; ++k)
        append(characters[k].text, pieces[characters[k].piece]);
    // The ellipsis takes the look of the first dropped character, so a cut that starts in a
    // changed stretch is marked as changed. The bound keeps the index inside the list.
    const Piece& cut = pieces[characters[std::min(front, characters.size() - 1)].piece];
    append(ellipsis, Piece{QString(), cut.color, cut.weight});
    for (qsizetype k = back; k < characters.size(); ++k)
        append(characters[k].text, pieces[characters[k].piece]);
    return result;
}

void FileRow::paint(QPainter& painter, const QRectF& rect, const QWidget* paintedOn) const
{
    // Passes on the full text and the column it belongs to, with a flag for texts that may be
    // shortened. Nothing is reported when no widget is given.
    const auto report = [&](const QRectF& where, const QString& text, const QFont& font, bool elides,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        if (paintedOn)
            Platform::TextReport::add(*paintedOn, {.rect = where, .text = text, .font = font, .alignment = alignment, .elides = elides, .area = rect});
    };
    painter.save();
    const qreal radius = Frost::controlRadius();
    // The red fill goes down first, so the selection look is drawn over it. The red border comes
    // last and is left out for a selected row.
    if (hasProblem())
        ToolKit::FrostSurface::fillRounded(painter, rect, radius, Frost::faded(Frost::danger(), fillOpacity()));
    ToolKit::FrostSurface::selectable(painter, rect, radius, m_selected, false);
    if (showsBorder())
        ToolKit::FrostSurface::borderRounded(painter, rect, radius, Frost::borderWidth(),
                                             Frost::faded(Frost::danger(), problemBorder));

    const QRectF content = rect.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const QFont body = Frost::font(ToolKit::FrostText::body);
    const QFontMetricsF metrics(body);
    const qreal lineHeight = metrics.height();
    const QRectF firstLine(content.left(), content.top(), content.width(), lineHeight);
    const qreal baseline = firstLine.top() + metrics.ascent();

    // The number, its digits all of one width, on the names' baseline.
    const QFont caption = Frost::font(ToolKit::FrostText::caption);
    // Lines up baselines, not tops: with the body baseline at 20 and a caption ascent of 10, the
    // number's box starts at 10.
    const qreal captionTop = baseline - QFontMetricsF(caption).ascent();
    painter.setPen(Frost::tertiary());
    const QRectF numberRect(content.left(), captionTop, numberWidth, QFontMetricsF(caption).height());
    report(numberRect, number(), caption, false, Qt::AlignRight | Qt::AlignVCenter);
    ToolKit::MonoDigits::draw(painter, caption, numberRect, Qt::AlignRight | Qt::AlignVCenter, number());

    // The names are cut in their middle by design; the whole names are in the help.
    const auto [current, renamed] = nameColumns(firstLine);
    report(current, m_proposal.originalName, body, true);
    report(renamed, m_proposal.newName, body, true);
    painter.setFont(body);
    painter.setPen(Frost::secondary());
    painter.drawText(QPointF(current.left(), baseline),
                     metrics.elidedText(m_proposal.originalName, Qt::ElideMiddle, current.width()));

    const QRectF arrow(current.right() + spacing, firstLine.top(), arrowWidth, lineHeight);
    Frost::drawSymbol(QStringLiteral("arrow.right"), painter, arrow, 10, Frost::resolve(arrowColor()));

    // The pieces need their own shortening, since elidedText handles one string in one font and
    // would lose the marking.
    drawPieces(painter, elidedMiddle(newNamePieces(), renamed.width()), QPointF(renamed.left(), baseline));

    if (hasProblem()) {
        const QFont detail = Frost::font(ToolKit::FrostText::detail);
        const QFontMetricsF detailMetrics(detail);
        const qreal top = firstLine.bottom() + 2;
        const qreal size = detail.pixelSize();
        const qreal side = Frost::symbolSide(size);
        // The symbol is centred on the height of the warning's line and starts at the new name's
        // left edge, so the warning reads as belonging to that name.
        const QRectF symbol(renamed.left(), top + (detailMetrics.height() - side) / 2, side, side);
        Frost::drawSymbol(QStringLiteral("exclamationmark.triangle.fill"), painter, symbol, size, Frost::danger());
        painter.setFont(detail);
        painter.setPen(Frost::danger());
        const qreal textLeft = symbol.right() + 4;
        // Cut at the window's least size, the warning is whole in the row's tooltip.
        report(QRectF(textLeft, top, std::max<qreal>(0, renamed.right() - textLeft), detailMetrics.height()),
               m_proposal.problem->message(), detail, true);
        painter.drawText(QPointF(textLeft, top + detailMetrics.ascent()),
                         detailMetrics.elidedText(m_proposal.problem->message(), Qt::ElideRight,
                                                  std::max<qreal>(0, renamed.right() - textLeft)));
    }
    painter.restore();
}

} // namespace Relabo
