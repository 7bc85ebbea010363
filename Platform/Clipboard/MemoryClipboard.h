#pragma once

#include "Platform/Clipboard/Clipboard.h"

#include <QHash>
#include <QMutex>

namespace Platform {

// An in-memory clipboard: what was put there last, by kind. It is always
// this program's to take.
class MemoryClipboard : public Clipboard {
public:
    [[nodiscard]] bool setText(const QString& text) override;
    QString text() const override;
    [[nodiscard]] bool setImage(const QImage& image) override;
    QImage image() const override;
    [[nodiscard]] bool setUrls(const QList<QUrl>& urls) override;
    QList<QUrl> urls() const override;
    [[nodiscard]] bool setData(const QString& mimeType, const QByteArray& data) override;
    QByteArray data(const QString& mimeType) const override;
    [[nodiscard]] bool setAllData(const QMap<QString, QByteArray>& byType) override;
    QStringList formats() const override;
    int changeCount() const override;

private:
    void clearLocked();

    mutable QMutex m_lock;
    QString m_text;
    QImage m_image;
    QList<QUrl> m_urls;
    QHash<QString, QByteArray> m_data;
    int m_changes = 0;
};

} // namespace Platform
