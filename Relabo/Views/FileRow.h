#pragma once

#include "Relabo/Engine/Proposal.h"
#include "Relabo/Views/ChangedRun.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QWidget;

namespace Relabo {

// One line of the file list: the number, the current name, an arrow and the
// new name with the changed characters picked out, or the problem in red
// under it. Drawn by the list's delegate; the columns match the header's.
class FileRow {
public:
    FileRow(qsizetype index, Proposal proposal, bool selected);

    // The columns, shared with the column header.
    static constexpr qreal numberWidth = 26;
    static constexpr qreal arrowWidth = 22;
    static constexpr qreal spacing = 8;
    static constexpr qreal horizontalInset = 10;
    static constexpr qreal verticalInset = 7;
    // The list leaves this much above and below every row.
    static constexpr qreal rowInset = 2;
    static constexpr qreal problemFill = 0.09;
    static constexpr qreal problemBorder = 0.45;

    // A stretch of the new name as drawn: its colour and whether it is set in semibold.
    struct Piece {
        QString text;
        ToolKit::Frost::Token color = ToolKit::Frost::Token::text;
        QFont::Weight weight = QFont::Normal;
        friend bool operator==(const Piece&, const Piece&) = default;
    };

    static ChangedRuns changedCharacters(const QString& oldName, const QString& newName);

    qsizetype index() const { return m_index; }
    const Proposal& proposal() const { return m_proposal; }
    bool selected() const { return m_selected; }

    QString number() const;
    bool hasProblem() const { return m_proposal.problem.has_value(); }
    bool unchanged() const;
    ToolKit::Frost::Token arrowColor() const;
    // The new name as drawn, before it is shortened to its column.
    QList<Piece> newNamePieces() const;
    // The problem's message, or the file's full path.
    QString help() const;
    // The red fill behind the row (0 without a problem) and whether the red border shows.
    qreal fillOpacity() const { return hasProblem() ? problemFill : 0; }
    bool showsBorder() const { return hasProblem() && !m_selected; }

    // The height of the row (without the list's insets).
    static qreal height(bool withProblem);
    // The two flexible columns of a row this wide: current name and new name.
    static std::pair<QRectF, QRectF> nameColumns(const QRectF& content);
    // The leading edges of the number, current name and new name columns of
    // a row drawn into a rectangle.
    static QList<qreal> columnEdges(const QRectF& rect);
    // Shortens pieces in their middle to fit a width, each piece keeping its look.
    static QList<Piece> elidedMiddle(const QList<Piece>& pieces, qreal width);
    static QFont fontOf(const Piece& piece);

    // Draws the row into a rectangle (the list's insets already taken off),
    // reporting its texts as painted on the widget where there is one.
    void paint(QPainter& painter, const QRectF& rect, const QWidget* paintedOn = nullptr) const;

private:
    qsizetype m_index;
    Proposal m_proposal;
    bool m_selected;
};

} // namespace Relabo
