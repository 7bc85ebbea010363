#pragma once

#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

#include <QPointer>

class QScrollArea;

namespace ToolKit {

class FrostMenuItem;

// The list a menu opens below itself: one row per option, a divider before
// each group, on the themed background; at least 180 wide and at most 320
// tall, scrolling beyond that.
class FrostMenuPopover : public QWidget {
    Q_OBJECT
public:
    FrostMenuPopover(const QList<FrostOption>& options, const QVariant& selection, QWidget* anchor);

    static constexpr int minimumWidth = 180;
    static constexpr int maximumHeight = 320;

    QList<FrostMenuItem*> items() const { return m_items; }
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    void picked(const QVariant& value);
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QScrollArea* m_scroll;
    QList<FrostMenuItem*> m_items;
};

// A compact pop-up button showing the chosen option ("Choose" when none
// matches); a click opens the list of options below it, and picking a row
// announces its value and closes the list.
class FrostMenu : public FrostPressable {
    Q_OBJECT
public:
    FrostMenu(const QList<FrostOption>& options, const QVariant& selection, QWidget* parent = nullptr);

    static constexpr qreal spacing = 6;
    static constexpr qreal padding = 11;

    QList<FrostOption> options() const { return m_options; }
    void setOptions(const QList<FrostOption>& options);
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    // The text the button shows.
    QString buttonTitle() const;

    bool showing() const { return !m_popover.isNull(); }
    FrostMenuPopover* popover() const { return m_popover; }
    void setShowing(bool showing);

    void resetViewState() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every pick, also of the option already chosen.
    void selectionChanged(const QVariant& value);

protected:
    void paint(QPainter& painter) override;
    void activate() override;

private:
    qreal radius() const;

    QList<FrostOption> m_options;
    QVariant m_selection;
    QPointer<FrostMenuPopover> m_popover;
};

} // namespace ToolKit
