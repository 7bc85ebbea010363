#include "ToolKit/Keys/KeyText.h"

#include <QStringList>

namespace ToolKit {
namespace {

struct Named {
    char16_t glyph;
    const char* name;
};

// Keys the glyph alphabet draws as pictures.
constexpr Named keyNames[] = {
    {u'⌫', "Backspace"}, {u'⌦', "Delete"}, {u'↩', "Return"}, {u'⏎', "Return"}, {u'⌤', "Enter"},
    {u'⎋', "Esc"},       {u'⇥', "Tab"},    {u'␣', "Space"},  {u'←', "Left"},   {u'→', "Right"},
    {u'↑', "Up"},        {u'↓', "Down"},   {u'⇞', "PgUp"},   {u'⇟', "PgDown"}, {u'↖', "Home"},
    {u'↘', "End"},
};

} // namespace

QString KeyText::fromGlyphs(const QString& glyphs) { return spelled(glyphs, false); }

QString KeyText::fromGlobalGlyphs(const QString& glyphs) { return spelled(glyphs, true); }

QString KeyText::spelled(const QString& glyphs, bool global)
{
    bool shift = false, ctrl = false, alt = false, super = false;
    QString key;
    for (const QChar c : glyphs) {
        switch (c.unicode()) {
        case u'⇧': shift = true; break;
        case u'⌘': (global ? super : ctrl) = true; break;
        case u'⌥': alt = true; break;
        case u'⌃': (global ? ctrl : super) = true; break;
        default: {
            QString name;
            for (const Named& named : keyNames)
                if (c.unicode() == named.glyph)
                    name = QString::fromLatin1(named.name);
            key += name.isEmpty() ? QString(c) : name;
        }
        }
    }
    QStringList parts;
    if (shift)
        parts << QStringLiteral("Shift");
    if (ctrl)
        parts << QStringLiteral("Ctrl");
    if (alt)
        parts << QStringLiteral("Alt");
    if (super)
        parts << QStringLiteral("Super");
    // One letter is shown as its key cap, upper case.
    if (key.size() == 1)
        key = key.toUpper();
    if (!key.isEmpty())
        parts << key;
    return parts.join(u'+');
}

QString KeyText::help(const QString& text, const QString& glyphs)
{
    return text + QStringLiteral(" (") + fromGlyphs(glyphs) + u')';
}

} // namespace ToolKit
