#include "Lexmond/History/GrabHistory.h"

#include "Platform/Files/Paths.h"
#include "Platform/Files/SetAside.h"
#include "Platform/Files/StoreFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace Lexmond {
namespace {

bool sameEntry(const Grab& a, const Grab& b)
{
    return a.codeKind == b.codeKind
        && a.text.normalized(QString::NormalizationForm_C) == b.text.normalized(QString::NormalizationForm_C);
}

// The list a file holds; none when it does not read whole (one bad entry
// and the file counts as unreadable).
std::optional<QList<Grab>> decoded(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Grab> grabs;
    for (const QJsonValue& value : document.array()) {
        const std::optional<Grab> grab = Grab::fromJson(value);
        if (!grab)
            return std::nullopt;
        grabs.append(*grab);
    }
    return grabs;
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
    // Before the first write, a file that does not read as a history (or is
    // no file of ours at all: a pipe, a device, a folder, one past any size
    // of ours) is kept aside under a free name; when it cannot be moved it
    // is not written over.
    if (!m_checked) {
        const Platform::StoreFile::Contents existing = Platform::StoreFile::read(*m_file);
        const bool there = existing.state != Platform::StoreFile::State::missing || QFileInfo(*m_file).isSymLink();
        const bool readable = existing.state == Platform::StoreFile::State::read && decoded(existing.bytes).has_value();
        if (there && !readable && !Platform::SetAside::damaged(*m_file))
            return;
        m_checked = true;
    }
    QJsonArray array;
    for (const Grab& grab : m_grabs)
        array.append(grab.toJson());
    // Written whole under a temporary name and renamed: a crash leaves the
    // old file or the new one, never half of one.
    // Copied text may be a password: only the user may read the file.
    Platform::StoreFile::write(*m_file, QJsonDocument(array).toJson(QJsonDocument::Compact), 0600);
}

void GrabHistory::load()
{
    if (!m_file)
        return;
    const Platform::StoreFile::Contents contents = Platform::StoreFile::read(*m_file);
    if (contents.state != Platform::StoreFile::State::read)
        return;
    std::optional<QList<Grab>> loaded = decoded(contents.bytes);
    if (!loaded)
        return;
    if (loaded->size() > limit)
        loaded->resize(limit);
    m_grabs = *loaded;
    emit changed();
}

} // namespace Lexmond
