#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <optional>

namespace ToolKit {

// Text in a design text style and a colour token, read from the theme when
// drawn. One line by default (cut with an ellipsis); wrapping, a line limit,
// shrinking before cutting and digits of one width are options.
class FrostLabel : public FrostWidget {
    Q_OBJECT
public:
    FrostLabel(const QString& text, FrostText style, Frost::Token color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setStyle(FrostText style, std::optional<QFont::Weight> weight = std::nullopt);
    void setColor(Frost::Token color);
    Frost::Token color() const { return m_color; }
    // 0 lines: wrap without limit; 1: one line; n: wrap, the n-th line cut.
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maxLines; }
    // Runs of the text a wrapping label never splits across lines (a typed
    // pattern, a path): their line breaks before or after them, and inside
    // one only when it alone is wider than the line.
    void setUnbroken(const QStringList& runs);
    QStringList unbroken() const { return m_unbroken; }
    // A wrapping label whose lines come out about even: as many lines as at
    // its width, each as short as that lets it be (no word alone at the end).
    void setBalanced(bool balanced);
    bool balanced() const { return m_balanced; }
    void setAlignment(Qt::Alignment alignment);
    void setMonospacedDigits(bool on);
    // A one-line text too long for its width first shrinks down to this scale.
    void setMinimumScale(qreal scale);
    // Where a one-line text too long for its width is cut (at its end by default).
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elide; }
    // Opacity while disabled (1: none of its own).
    void setDisabledOpacity(qreal opacity);
    qreal disabledOpacity() const override { return m_disabledOpacity; }

    QFont font() const;
    // The font after shrinking to fit the current width.
    QFont fittedFont() const;
    // The lines as drawn at a width.
    QStringList linesAt(qreal width) const;
    // The lines at a width with at most `limit` lines (0: any number), the last one cut.
    QStringList linesAt(qreal width, int limit) const;
    // The lines drawn at the current size: as many whole lines as fit, the
    // last one cut at its end when the text needs more.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool wraps() const { return m_maxLines != 1; }
    qreal lineHeight() const;

    QString m_text;
    QStringList m_unbroken;
    FrostText m_style;
    std::optional<QFont::Weight> m_weight;
    Frost::Token m_color;
    int m_maxLines = 1;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_monoDigits = false;
    bool m_balanced = false;
    qreal m_minimumScale = 1;
    qreal m_disabledOpacity = 1;
};

} // namespace ToolKit
