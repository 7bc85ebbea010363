#include "Leafrin/Document/ContentStream.h"

#include <QString>

#include <cmath>

namespace Leafrin {

std::string ContentStream::number(double value)
{
    if (!std::isfinite(value))
        return "0";
    QString text = QString::number(value, 'f', 5);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.toStdString();
}

std::string ContentStream::concat(double a, double b, double c, double d, double e, double f)
{
    return number(a) + ' ' + number(b) + ' ' + number(c) + ' ' + number(d) + ' ' + number(e) + ' ' + number(f)
           + " cm\n";
}

std::string ContentStream::draw(const std::string& name, double a, double b, double c, double d, double e, double f)
{
    return "q\n" + concat(a, b, c, d, e, f) + name + " Do\nQ\n";
}

} // namespace Leafrin
