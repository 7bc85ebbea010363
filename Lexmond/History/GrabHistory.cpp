#include "Lexmond/History/GrabHistory.h"

#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace Lexmond {
namespace {

bool sameEntry(const Grab& a, const Grab& b)
{
    return a.codeKind == b.codeKind
        && a.text.normalized(QString::NormalizationForm_C) == b.text.normalized(QString::NormalizationForm_C);
}

} // namespace

GrabHistory::GrabHistory(std::optional<QString> file, QObject* parent)
    : QObject(parent), m_file(std::move(file))
{
}

GrabHistory& GrabHistory::shared()
{
    static GrabHistory history(defaultFile());
    return history;
}

QString GrabHistory::defaultFile()
{
    return Platform::Paths::dataHome() + QStringLiteral("/Lexmond/history.json");
}

void GrabHistory::setRemembers(bool remembers)
{
    if (remembers == m_remembers)
        return;
    m_remembers = remembers;
    if (remembers)
        save();
    else if (m_file)
        QFile::remove(*m_file);
}

void GrabHistory::add(const Grab& grab)
{
    m_grabs.removeIf([&](const Grab& entry) { return sameEntry(entry, grab); });
    m_grabs.prepend(grab);
    if (m_grabs.size() > limit)
        m_grabs.resize(limit);
    save();
    emit changed();
}

void GrabHistory::clear()
{
    m_grabs.clear();
    save();
    emit changed();
}

void GrabHistory::save() const
{
    if (!m_remembers || !m_file)
        return;
    QJsonArray array;
    for (const Grab& grab : m_grabs)
        array.append(grab.toJson());
    const QByteArray data = QJsonDocument(array).toJson(QJsonDocument::Compact);
    QDir().mkpath(QFileInfo(*m_file).absolutePath());
    // Written whole under a temporary name and renamed: a crash leaves the
    // old file or the new one, never half of one.
    QSaveFile out(*m_file);
    if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size())
        out.commit();
}

void GrabHistory::load()
{
    if (!m_file)
        return;
    QFile in(*m_file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return;
    QList<Grab> loaded;
    for (const QJsonValue& value : document.array()) {
        const std::optional<Grab> grab = Grab::fromJson(value);
        if (!grab)
            return; // one bad entry and the file counts as unreadable
        loaded.append(*grab);
    }
    if (loaded.size() > limit)
        loaded.resize(limit);
    m_grabs = loaded;
    emit changed();
}

} // namespace Lexmond
