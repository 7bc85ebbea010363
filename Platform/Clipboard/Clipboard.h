#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace Platform {

// The user's clipboard, behind an interface so tests and self-tests use a
// stand-in and never touch the real one. Every call may come from any thread.
// Each setter replaces the contents and says whether the clipboard is now
// this program's, holding them: the desktop may not let it take the
// clipboard (another program keeps it), and then nothing was copied.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    [[nodiscard]] virtual bool setText(const QString& text) = 0;
    virtual QString text() const = 0;
    [[nodiscard]] virtual bool setImage(const QImage& image) = 0;
    virtual QImage image() const = 0;
    // File URLs, offered both as "text/uri-list" and as plain paths.
    [[nodiscard]] virtual bool setUrls(const QList<QUrl>& urls) = 0;
    virtual QList<QUrl> urls() const = 0;
    // Raw bytes of one MIME type ("image/gif").
    [[nodiscard]] virtual bool setData(const QString& mimeType, const QByteArray& data) = 0;
    virtual QByteArray data(const QString& mimeType) const = 0;
    // Replaces the contents with one item offered as each of these types
    // ("image/png" and "image/tiff" of the same picture).
    [[nodiscard]] virtual bool setAllData(const QMap<QString, QByteArray>& byType) = 0;
    // The MIME types on the clipboard now.
    virtual QStringList formats() const = 0;
    // Counts every change this program made, so a reader can tell whether
    // anything was put there.
    virtual int changeCount() const = 0;

    // Whether the clipboard is now this program's, once a put is done.
    using Answer = std::function<void(bool ours)>;
    // Makes a put (`put` calls one of the setters above) without keeping the
    // calling thread waiting for the desktop: on the main thread a setter of
    // the desktop's clipboard waits for the X server, which another program
    // may hold grabbed for as long as it likes. `answered` is told, on the
    // thread that asked (the main thread, for the desktop's clipboard) and
    // only while `context` is there, whether the clipboard is now this
    // program's; puts made this way are made in the order asked.
    // A clipboard that waits on nothing (the in-memory stand-in) puts and
    // answers at once.
    virtual void putLater(std::function<bool(Clipboard&)> put, QObject* context, Answer answered);

    // The clipboard the program uses: the desktop's own, or a process-wide
    // in-memory stand-in when KESP_CLIPBOARD=memory (tests, self-tests).
    static Clipboard& system();
};

} // namespace Platform
