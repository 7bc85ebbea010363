#pragma once

// A clipboard another program keeps: every put is refused and what that
// program holds stays there, as when the desktop does not let this program
// take the clipboard.
#include "Platform/Clipboard/MemoryClipboard.h"

namespace TestSupport {

class RefusingClipboard : public Platform::MemoryClipboard {
public:
    // The other program's words, what a paste gives.
    explicit RefusingClipboard(const QString& held = QStringLiteral("Kept by another program"))
    {
        (void)MemoryClipboard::setText(held);
    }

    bool setText(const QString&) override { return false; }
    bool setImage(const QImage&) override { return false; }
    bool setUrls(const QList<QUrl>&) override { return false; }
    bool setData(const QString&, const QByteArray&) override { return false; }
    bool setAllData(const QMap<QString, QByteArray>&) override { return false; }
};

} // namespace TestSupport
