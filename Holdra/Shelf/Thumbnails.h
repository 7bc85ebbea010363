#pragma once

#include "Platform/Threads/LooseThreads.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Holdra {

// The shelf's picture cache: one PNG per item in the "Thumbs" folder, named
// after the item's id, kept decoded in memory once read. Pictures are made
// off the main thread, one at a time in request order, and applied on the
// main thread; version goes up whenever a picture arrives or goes, so views
// redraw.
//
// Every request makes a new picture; when one item is asked for twice, only
// the newest request's picture is kept, whichever finishes first.
class Thumbnails : public QObject {
    Q_OBJECT
public:
    // immediate: pictures are made at once inside request() (self-tests,
    // sample scenes), not in the background. Creates no folder.
    Thumbnails(const QString& folder, bool immediate, QObject* parent = nullptr);
    ~Thumbnails() override;

    QString folder() const { return m_folder; }
    // Off, pictures are kept in memory only: nothing is written, and nothing
    // said (a shelf kept in memory only has said so once).
    void setSaving(bool on) { m_saving = on; }
    int version() const { return m_version; }

    // The item's picture, or a null image when it has none.
    QImage image(const QUuid& id);
    // Makes the item's picture from its file and keeps it.
    void request(const QUuid& id, const QUrl& file);
    // Drops the item's picture from memory and disk.
    void forget(const QUuid& id);
    // Deletes the picture files of items not in the set. Files the shelf did
    // not name (not "<UUID>.png") are never touched.
    void tidy(const QSet<QUuid>& keeping);

    // PNG bytes for a file: a picture of pictures, PDFs and movies at most 160
    // pixels on the longer side, else the file's icon at 128 x 128. The file
    // is only read. Safe on any thread.
    static std::optional<QByteArray> picture(const QUrl& file);
    // The picture drawn into a square of side x side RGBA pixels, as PNG.
    static std::optional<QByteArray> draw(const QImage& picture, int side);

    static constexpr int pictureSide = 160;
    static constexpr int iconSide = 128;

signals:
    void versionChanged(int version);

private:
    QString fileOf(const QUuid& id) const;
    void write(const std::optional<QByteArray>& png, const QUuid& id, quint64 request);
    void bump();

    QString m_folder;
    bool m_immediate;
    bool m_saving = true;
    int m_version = 0;
    QHash<QUuid, QImage> m_cache;
    QSet<QUuid> m_absent;
    QHash<QUuid, quint64> m_pending;  // id -> its newest request
    quint64 m_requests = 0;
    // Pictures are made one at a time on a thread nobody waits for: an
    // item's file may lie on a share whose server stopped. Declared last, so
    // it goes first: no picture comes once the rest has gone.
    Platform::LooseThreads m_queue;
};

} // namespace Holdra
