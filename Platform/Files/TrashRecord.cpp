#include "Platform/Files/TrashRecord.h"

#include <QList>

#include <cctype>

namespace Platform {
namespace {

// A value the standard writer could have made: nothing but characters it
// leaves as they are, and every "%" starting an escape.
bool looksEscaped(const QByteArray& value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '%') {
            if (i + 2 >= value.size() || !std::isxdigit(static_cast<unsigned char>(value[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(value[i + 2])))
                return false;
            continue;
        }
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    return true;
}

} // namespace

QByteArray TrashRecord::text(const QString& recordedPath, const QDateTime& deleted)
{
    return text(recordedPath.toUtf8(), deleted);
}

QByteArray TrashRecord::text(const QByteArray& recordedPath, const QDateTime& deleted)
{
    QByteArray out("[Trash Info]\nPath=");
    out += recordedPath.toPercentEncoding("/");
    out += "\nDeletionDate=";
    out += deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    out += '\n';
    return out;
}

std::optional<QString> TrashRecord::path(const QByteArray& text)
{
    bool inGroup = false;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('[')) {
            inGroup = line.trimmed() == "[Trash Info]";
            continue;
        }
        if (!inGroup || !line.startsWith("Path="))
            continue;
        const QByteArray value = line.mid(5);
        if (value.isEmpty())
            return std::nullopt;
        if (looksEscaped(value))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

} // namespace Platform
