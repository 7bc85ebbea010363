#include "Holdra/SelfTest/Checks.h"

namespace Holdra::SelfTest {

Checks::Checks(Print print) : m_print(std::move(print)) {}

void Checks::check(const QString& name, bool ok, const Detail& detail)
{
    ++m_checks;
    if (ok) {
        m_print(QStringLiteral("PASS  ") + name);
        return;
    }
    ++m_failures;
    QString line = QStringLiteral("FAIL  ") + name;
    const QString text = detail ? detail() : QString();
    if (!text.isEmpty())
        line += QStringLiteral("  — ") + text;
    m_print(line);
}

void Checks::checkList(const QString& name, bool ok, const std::function<QStringList()>& texts)
{
    check(name, ok, [&] { return list(texts()); });
}

void Checks::expect(const QString& name, const QString& got, const QString& wanted)
{
    check(name, got == wanted, [&] { return gotWanted(got, wanted); });
}

void Checks::expect(const QString& name, const QStringList& got, const QStringList& wanted)
{
    check(name, got == wanted, [&] { return gotWanted(list(got), list(wanted)); });
}

void Checks::expect(const QString& name, qint64 got, qint64 wanted)
{
    check(name, got == wanted, [&] { return gotWanted(QString::number(got), QString::number(wanted)); });
}

QString Checks::summary() const
{
    return QString::number(m_checks - m_failures) + QStringLiteral(" of ") + QString::number(m_checks) +
           QStringLiteral(" checks passed");
}

QString Checks::list(const QStringList& texts)
{
    QStringList quoted;
    for (const QString& text : texts)
        quoted << u'"' + text + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QString Checks::gotWanted(const QString& got, const QString& wanted)
{
    return QStringLiteral("got ") + got + QStringLiteral(", wanted ") + wanted;
}

} // namespace Holdra::SelfTest
