#include "Platform/Desktop/DesktopEntry.h"

#include "Platform/App/Bundle.h"

#include <QFile>

namespace Platform {
namespace {

QString listValue(const QStringList& items)
{
    QString joined;
    for (const QString& item : items)
        joined += item + u';';
    return joined;
}

} // namespace

DesktopEntry DesktopEntry::application()
{
    DesktopEntry entry;
    entry.name = Bundle::name();
    entry.genericName = QStringLiteral("File Helper");
    entry.comment = QStringLiteral("Offers the right job for the files you drag");
    entry.exec = QStringLiteral("kesp");
    entry.icon = Bundle::identifier();
    entry.categories = {QStringLiteral("Utility")};
    // Qt names a window's class after the application.
    entry.startupWMClass = Bundle::name();
    // A second start opens the settings of the one that runs.
    entry.singleMainWindow = true;
    return entry;
}

QString DesktopEntry::text() const
{
    QString out = QStringLiteral("[Desktop Entry]\nType=Application\n");
    const auto line = [&out](const QString& key, const QString& value) {
        if (!value.isEmpty())
            out += key + u'=' + value + u'\n';
    };
    line(QStringLiteral("Name"), name);
    line(QStringLiteral("GenericName"), genericName);
    line(QStringLiteral("Comment"), comment);
    line(QStringLiteral("TryExec"), tryExec);
    line(QStringLiteral("Exec"), exec);
    line(QStringLiteral("Icon"), icon);
    line(QStringLiteral("Terminal"), QStringLiteral("false"));
    line(QStringLiteral("Categories"), listValue(categories));
    line(QStringLiteral("Keywords"), listValue(keywords));
    line(QStringLiteral("StartupWMClass"), startupWMClass);
    // The 1.5 format's "SingleMainWindow" is unknown to the 1.4 format that
    // Debian 12's tools validate against; GNOME reads this older key alike.
    if (singleMainWindow)
        line(QStringLiteral("X-GNOME-SingleWindow"), QStringLiteral("true"));
    for (const auto& [key, value] : extra)
        line(key, value);
    return out;
}

std::optional<QHash<QString, QString>> DesktopEntry::parse(const QString& text)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    bool seen = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            if (inGroup)
                break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            seen = seen || inGroup;
            continue;
        }
        if (!inGroup || line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    if (!seen)
        return std::nullopt;
    return keys;
}

std::optional<QHash<QString, QString>> DesktopEntry::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return parse(QString::fromUtf8(file.readAll()));
}

QString DesktopEntry::program(const QString& value)
{
    // A string value's own escape first ("\\\\" is one backslash), then the Exec quoting.
    QString exec = value;
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    QString word;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes && c == u'\\' && i + 1 < exec.size()) {
            word += exec.at(++i);
        } else if (c == u'"') {
            inQuotes = !inQuotes;
        } else if (c == u' ' && !inQuotes) {
            if (!word.isEmpty())
                break;
        } else {
            word += c;
        }
    }
    return word;
}

QString DesktopEntry::quoted(const QString& argument)
{
    QString escaped;
    for (const QChar c : argument) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\\\");  // the quoting's escape, then the string's
        else if (c == u'"' || c == u'`' || c == u'$')
            escaped += u'\\';
        escaped += c;
    }
    return u'"' + escaped + u'"';
}

} // namespace Platform
