#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace Relabo {

// Turns dates into text by a date pattern of Unicode Technical Standard #35
// ("yyyy-MM-dd", "EEE d MMM", "HH.mm 'Uhr'"), always as the fixed POSIX
// English locale writes them: English month and day names, digits 0-9, the
// Gregorian calendar, US weeks (starting on Sunday), in a given time zone.
// Qt's own date formats use other letters, so patterns are read here. A
// pattern is read once; formatting is cheap and safe from any thread.
class DatePattern {
public:
    DatePattern() = default;
    DatePattern(const QString& pattern, const QTimeZone& zone);

    // The moment as text; an empty pattern gives empty text.
    QString format(const QDateTime& moment) const;

private:
    // A run of one pattern letter, or literal text when letter is null.
    struct Field {
        QChar letter;
        int count = 0;
        QString text;
    };

    QList<Field> m_fields;
    QTimeZone m_zone;
};

} // namespace Relabo
