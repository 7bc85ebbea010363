#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace Catch {

class IslandTime;
class NotchModel;

// The line above the tiles: the dragged file's thumbnail, name and summary,
// and at the trailing edge what to do ("Drop on what you want done") or, while
// a tile or way is aimed at, what letting go will do, with a short hint.
// Aimed lines fade in from the trailing edge and leave towards it.
class Header {
public:
    static constexpr qreal height = 46;
    static constexpr qreal spacing = 12;

    // paintedOn: the widget painted, which hears of the texts laid.
    void paint(QPainter& painter, const NotchModel& model, const QRectF& rect, IslandTime& time,
               const QWidget* paintedOn = nullptr);

    // The instruction for no aim.
    static QString dropLine() { return QStringLiteral("Drop on what you want done"); }

private:
    // A job whose "Let go" lines are showing, coming or going.
    struct Aim {
        QString key;
        QString title;
        QString hint;
    };
    QList<Aim> m_shown;
};

} // namespace Catch
