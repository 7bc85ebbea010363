#pragma once

#include "Catch/Engine/FileFacts.h"

#include <QList>
#include <QMutex>
#include <QUrl>
#include <optional>
#include <utility>

namespace Catch {

// The full facts of the photos caught lately, pictures and cut-outs included,
// so catching the same unchanged photo again shows its previews at once
// instead of decoding it anew. Files are told apart by path, size and
// modification time. Safe on any thread.
class PreviewCache {
public:
    static constexpr int capacity = 8;

    std::optional<FileFacts> find(const QList<QUrl>& files) const;
    // Keeps facts that carry a photo's picture; others are cheap to read again.
    void keep(const QList<QUrl>& files, const FileFacts& facts);

private:
    static QString keyOf(const QList<QUrl>& files);

    mutable QMutex m_lock;
    QList<std::pair<QString, FileFacts>> m_kept;  // the latest last
};

} // namespace Catch
