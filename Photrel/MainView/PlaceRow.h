#pragma once

#include <QWidget>
#include <functional>

namespace ToolKit {
class FrostLabel;
class FrostSymbol;
}

class QFontMetricsF;

namespace Photrel {

// A destination of the save pane as a large selectable row: a symbol, a
// title and one line of detail (a long path loses whole folders from its
// head, so the folder itself stays visible), with optional content at its
// trailing end. A click
// anywhere on the row but the trailing content runs its action.
class PlaceRow : public QWidget {
    Q_OBJECT
public:
    PlaceRow(const QString& symbol, const QString& title, const QString& detail, bool chosen,
             std::function<void()> action, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QString title() const;
    QString detail() const { return m_detailText; }
    bool chosen() const { return m_chosen; }
    bool hovering() const { return m_hovering; }
    QWidget* trailing() const { return m_trailing; }
    ToolKit::FrostLabel* detailLabel() const { return m_detail; }
    // Runs the action, as a click does.
    void click();

    // The detail as it fits the room: a path without its first folders
    // ("…/Carbon/For the website"), else cut at its head.
    static QString shortened(const QString& text, const QFontMetricsF& metrics, qreal room);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    bool m_chosen;
    std::function<void()> m_action;
    QWidget* m_trailing;
    ToolKit::FrostLabel* m_title;
    ToolKit::FrostLabel* m_detail;
    QString m_detailText;
    bool m_hovering = false;
    bool m_pressed = false;
};

} // namespace Photrel
