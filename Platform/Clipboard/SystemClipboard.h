#pragma once

#include "Platform/Clipboard/Clipboard.h"

#include <atomic>

namespace Platform {

// The desktop's clipboard through QClipboard. QClipboard lives on the main
// thread, so calls from elsewhere wait for the main thread to do them.
class SystemClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void setImage(const QImage& image) override;
    QImage image() const override;
    void setUrls(const QList<QUrl>& urls) override;
    QList<QUrl> urls() const override;
    void setData(const QString& mimeType, const QByteArray& data) override;
    QByteArray data(const QString& mimeType) const override;
    void setAllData(const QMap<QString, QByteArray>& byType) override;
    QStringList formats() const override;
    int changeCount() const override { return m_changes.load(); }

private:
    std::atomic<int> m_changes{0};
};

} // namespace Platform
