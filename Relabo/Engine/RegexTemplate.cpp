#include "Relabo/Engine/RegexTemplate.h"

namespace Relabo {

QString RegexTemplate::expand(const QString& replacement, const QRegularExpressionMatch& match)
{
    const int groups = match.regularExpression().captureCount();
    QString out;
    const qsizetype size = replacement.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = replacement.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < size)
                out += replacement.at(++i);
            continue;
        }
        if (c != QLatin1Char('$') || i + 1 >= size) {
            out += c;
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next.isDigit() && next.unicode() < 0x80) {
            int number = next.digitValue();
            i += 1;
            while (i + 1 < size && replacement.at(i + 1).unicode() < 0x80 && replacement.at(i + 1).isDigit()) {
                const int longer = number * 10 + replacement.at(i + 1).digitValue();
                if (longer > groups)
                    break;
                number = longer;
                ++i;
            }
            out += match.captured(number);
            continue;
        }
        if (next == QLatin1Char('{')) {
            const qsizetype close = replacement.indexOf(QLatin1Char('}'), i + 2);
            if (close > i + 2) {
                out += match.captured(replacement.mid(i + 2, close - i - 2));
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString RegexTemplate::replaceAll(const QString& text, const QRegularExpression& expression,
                                  const QString& replacement)
{
    QString out;
    qsizetype copied = 0;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(text).mid(copied, match.capturedStart() - copied);
        out += expand(replacement, match);
        copied = match.capturedEnd();
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace Relabo
