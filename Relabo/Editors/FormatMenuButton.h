#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

class QMenu;

namespace Relabo {

// The round button beside a date format field: a menu of common formats,
// each titled with what it makes of the present moment.
class FormatMenuButton : public ToolKit::FrostPressable {
    Q_OBJECT
public:
    explicit FormatMenuButton(QWidget* parent = nullptr);

    static constexpr int side = 30;

    // The nine formats offered, in order.
    static const QStringList& commonFormats();
    // "yyyy   (2026)": the format, three blanks and its reading now.
    static QString entryTitle(const QString& format);

    QMenu* menu() const { return m_menu; }
    // Titles the entries afresh from the present moment.
    void retitle();

    QSize sizeHint() const override { return QSize(side, side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void picked(const QString& format);

protected:
    void paint(QPainter& painter) override;
    void activate() override;

private:
    QMenu* m_menu;
};

} // namespace Relabo
