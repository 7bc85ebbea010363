/*
 * Turns results into printed lines and keeps the running totals. The other check methods end in
 * check(), which counts the result, prints one line and asks for a detail only on failure.
 */
#include "Holdra/SelfTest/Checks.h"

namespace Holdra::SelfTest {

Checks::Checks(Print print) : m_print(std::move(print)) {}

void Checks::check(const QString& name, bool ok, const Detail& detail)
{
    // Counted before the result is looked at, so passes are always the total less the failures.
    ++m_checks;
    if (ok) {
        m_print(QStringLiteral("PASS  ") + name);
        return;
    }
    ++m_failures;
    QString line = QStringLiteral("FAIL  ") + name;
    // Calling an empty std::function throws, so a check made without a detail is told apart first.
    const QString text = detail ? detail() : QString();
    if (!text.isEmpty())
        line += QStringLiteral("  — ") + text;
    m_print(line);
}

void Checks::checkList(const QString& name, bool ok, const std::function<QStringList()>& texts)
{
    // The lambda may capture by reference because check() calls it, if at all, before returning.
    check(name, ok, [&] { return list(texts()); });
}

void Checks::expectBytes(const QString& name, const std::optional<QByteArray>& got,
                         const std::optional<QByteArray>& wanted)
{
    check(name, got == wanted, [&] { return gotWanted(bytes(got), bytes(wanted)); });
}

QString Checks::bytes(const std::optional<QByteArray>& data)
{
    if (!data)
        return QStringLiteral("nil");
    // Sixteen bytes make 32 hex digits: 19 bytes show 32 digits and "…", while 0 bytes give
    // "Optional(0 bytes)".
    const QByteArray head = data->left(16).toHex();
    return QStringLiteral("Optional(") + QString::number(data->size()) + QStringLiteral(" bytes") +
           (head.isEmpty() ? QString() : QStringLiteral(": ") + QString::fromLatin1(head) +
                                             (data->size() > 16 ? QStringLiteral("…") : QString())) +
           u')';
}

QString Checks::summary() const
{
    // With 40 checks and 2 failures this reads "38 of 40 checks passed".
    return QString::number(m_checks - m_failures) + QStringLiteral(" of ") + QString::number(m_checks) +
           QStringLiteral(" checks passed");
}

QString Checks::gotWanted(const QString& got, const QString& wanted)
{
    return QStringLiteral("got ") + got + QStringLiteral(", wanted ") + wanted;
}

} // namespace Holdra::SelfTest
