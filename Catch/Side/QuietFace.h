#pragma once

#include <QWidget>

namespace Catch {

// The plain round badge that stands in for the character in the quiet look:
// a dark disc with a symbol, ringed in teal when lit. It takes the size it
// is given.
class QuietFace : public QWidget {
    Q_OBJECT
public:
    QuietFace(const QString& symbol, bool lit, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    bool lit() const { return m_lit; }

    // Draws the badge into a square.
    static void paint(QPainter& painter, const QRectF& square, const QString& symbol, bool lit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_lit;
};

} // namespace Catch
