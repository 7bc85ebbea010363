#include "CatchApp/Shell/AppAppearance.h"

#include "ToolKit/Design/Theme/ThemeStore.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace CatchApp {

QPalette AppAppearance::palette(bool dark)
{
    if (!dark) {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        const QPalette light = fusion ? fusion->standardPalette() : QPalette();
        delete fusion;
        return light;
    }
    QPalette p;
    const QColor window(0x2B, 0x2B, 0x2E);
    const QColor base(0x1E, 0x1E, 0x20);
    const QColor text(0xF2, 0xF2, 0xF5);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x5A, 0xB0, 0xFF));
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x7F, 0xE0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7A, 0x7A, 0x80));
    return p;
}

void AppAppearance::apply()
{
    if (QApplication::style() && QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(palette(ToolKit::ThemeStore::shared().current().isDark()));
}

void AppAppearance::follow()
{
    apply();
    static bool following = false;
    if (following)
        return;
    following = true;
    QObject::connect(&ToolKit::ThemeStore::shared(), &ToolKit::ThemeStore::currentChanged, qApp, [] { apply(); });
}

} // namespace CatchApp
