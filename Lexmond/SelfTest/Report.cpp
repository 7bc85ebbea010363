#include "Lexmond/SelfTest/Report.h"

#include "Lexmond/SelfTest/TextTools.h"

#include <QTextStream>

#include <cstdio>

namespace Lexmond {
namespace {

// The shortest decimal that reads back as the same single-precision number.
QString shortest(float value)
{
    for (int precision = 1; precision <= 9; ++precision) {
        const QString text = QString::number(value, 'g', precision);
        if (text.toFloat() == value)
            return text;
    }
    return QString::number(value, 'g', 9);
}

} // namespace

QString Debug::of(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(ToolKit::ValueText::decimal(rect.x()), ToolKit::ValueText::decimal(rect.y()),
             ToolKit::ValueText::decimal(rect.width()), ToolKit::ValueText::decimal(rect.height()));
}

QString Debug::of(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(ToolKit::ValueText::decimal(point.x()), ToolKit::ValueText::decimal(point.y()));
}

QString Debug::of(const Preferences& values)
{
    return QStringLiteral("Lexmond.Preferences(joinMode: %1, detectColumns: %2, playSound: %3, rememberHistory: %4, hotKey: %5)")
        .arg(JoinModes::raw(values.joinMode), Debug::of(values.detectColumns), Debug::of(values.playSound),
             Debug::of(values.rememberHistory), Debug::of(values.hotKey));
}

QString Debug::of(const HotKeyPreset& preset)
{
    return QStringLiteral("Lexmond.HotKeyPreset(id: %1, keyCode: %2, modifiers: %3, label: %4)")
        .arg(Debug::of(preset.id))
        .arg(preset.keyCode)
        .arg(preset.modifiers)
        .arg(Debug::of(preset.label));
}

QString Debug::of(const Grab& grab)
{
    return QStringLiteral("Lexmond.Grab(id: %1, text: %2, date: %3, codeKind: %4)")
        .arg(grab.id.toString(QUuid::WithoutBraces).toUpper(), Debug::of(grab.text),
             grab.date.toUTC().toString(Qt::ISODateWithMs), Debug::of(grab.codeKind));
}

QString Debug::of(const QList<Grab>& grabs)
{
    QStringList parts;
    for (const Grab& grab : grabs)
        parts.append(of(grab));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

Report::Report(Output output)
    : m_output(std::move(output))
{
    if (!m_output) {
        m_output = [](const QString& line) {
            QTextStream out(stdout);
            out << line << '\n';
            out.flush();
        };
    }
}

QString Report::line(bool passed, const QString& name, const QString& detail)
{
    QString text = (passed ? QStringLiteral("PASS  ") : QStringLiteral("FAIL  ")) + name;
    if (!passed && !detail.isEmpty())
        text += QStringLiteral("  — ") + detail;
    return text;
}

bool Report::record(const QString& name, bool verdict, const std::function<QString()>& detail)
{
    ++m_total;
    if (!verdict)
        ++m_failures;
    m_output(line(verdict, name, verdict ? QString() : detail()));
    return verdict;
}

bool Report::check(const QString& name, bool verdict)
{
    return record(name, verdict, [] { return QString(); });
}

bool Report::check(const QString& name, bool verdict, const QString& got)
{
    return record(name, verdict, [&] { return QStringLiteral("got ") + Debug::of(got); });
}

bool Report::expectText(const QString& name, const QString& got, const QString& wanted)
{
    const QString normalGot = TextTools::normalise(got);
    const QString normalWanted = TextTools::normalise(wanted);
    return record(name, normalGot == normalWanted, [&] {
        return QStringLiteral("got ") + Debug::of(normalGot) + QStringLiteral(", wanted ") + Debug::of(normalWanted);
    });
}

bool Report::checkImage(const QString& name, bool verdict)
{
    return record(name, verdict, [] { return QStringLiteral("the QR writer returned nothing"); });
}

bool Report::checkSize(const QString& name, bool verdict, double width, double height)
{
    return record(name, verdict, [&] {
        return QString::number(qint64(width)) + QStringLiteral(" × ") + QString::number(qint64(height));
    });
}

bool Report::checkPrepared(const QString& name, bool verdict, const QImage& prepared)
{
    return record(name, verdict, [&] {
        return QStringLiteral("prepared to %1×%2").arg(prepared.width()).arg(prepared.height());
    });
}

bool Report::checkFile(const QString& name, bool verdict)
{
    return record(name, verdict, [] { return QStringLiteral("the file couldn't be loaded"); });
}

bool Report::checkSound(const QString& name, bool verdict, float peak, float tail)
{
    return record(name, verdict, [&] { return QStringLiteral("peak ") + shortest(peak) + QStringLiteral(", tail ") + shortest(tail); });
}

void Report::skip(const QString& name, const QString& why)
{
    m_output(QStringLiteral("SKIP  ") + name + QStringLiteral("  — ") + why);
}

void Report::note(const QString& text) { m_output(QStringLiteral("      (") + text + u')'); }

QString Report::countLine() const
{
    return QStringLiteral("%1 of %2 checks passed").arg(m_total - m_failures).arg(m_total);
}

void Report::printCount() { m_output(countLine()); }

} // namespace Lexmond
