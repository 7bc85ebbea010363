#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace Catch {

// A line or a few lines of the side panel's text, drawn in its own fixed
// colours: wrapped to at most maxLines lines and cut with an ellipsis after
// the last, shrunk first (down to minimumScale) when a smaller size would fit.
// Its ideal width is the text on one line; it can be made narrower unless it
// keeps its ideal size.
class SideLabel : public QWidget {
    Q_OBJECT
public:
    struct Style {
        qreal pixels = 13;
        QFont::Weight weight = QFont::Normal;
        bool rounded = false;
        QColor color = Qt::white;
        int maxLines = 1;
        qreal minimumScale = 1;
        bool ideal = false;  // keeps its ideal size both ways, never cut
    };

    SideLabel(const QString& text, const Style& style, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    const Style& style() const { return m_style; }
    void setColor(const QColor& color);

    // The font and the lines as drawn at a width.
    QFont fontFor(qreal width) const;
    QStringList linesFor(qreal width) const;
    QStringList lines() const { return linesFor(width()); }
    qreal idealWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style.maxLines > 1 || m_style.minimumScale < 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont baseFont() const;

    QString m_text;
    Style m_style;
};

} // namespace Catch
