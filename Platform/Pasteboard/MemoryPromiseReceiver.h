#pragma once

#include "Platform/Pasteboard/PromiseReceiver.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

namespace Platform {

// A stand-in for a sending program's promise. Files listed at construction
// arrive as soon as they are asked for; the rest arrive when a test calls
// fulfil() or fail(), or never (a sender that goes silent, or is still
// sending when stopped); a test tells the sender's headway by headway().
class MemoryPromiseReceiver : public PromiseReceiver {
public:
    struct File {
        QString name;      // as the sender suggests it
        QByteArray content;
    };

    explicit MemoryPromiseReceiver(QStringList fileTypes, QList<File> atOnce = {});

    QStringList fileTypes() const override { return m_types; }
    using PromiseReceiver::receive;
    void receive(const QUrl& folder, Reader reader, Headway headway) override;
    // Cuts the sender off: its reader hears why, and nothing it sends later
    // arrives.
    void stop() override;

    // Writes one promised file into the folder it was asked for, under the
    // sender's name made safe, and reports it. False before receive().
    bool fulfil(const QString& suggestedName, const QByteArray& content);
    // Tells that the sender wrote more of a file still coming. False before
    // receive() or once stopped.
    bool headway();
    // Reports a file the sender failed to write.
    bool fail(const QString& error);
    // Reports any URL at all, as a careless or hostile sender might.
    bool report(const QUrl& file);
    bool asked() const;
    bool stopped() const;
    QUrl folder() const;

private:
    QStringList m_types;
    QList<File> m_atOnce;
    mutable QMutex m_lock;
    QUrl m_folder;
    Reader m_reader;
    Headway m_headway;
    bool m_asked = false;
    bool m_stopped = false;
    int m_written = 0;
};

} // namespace Platform
