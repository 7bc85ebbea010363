#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace Platform {

// One item of a pasteboard: the same thing in several types, each as bytes.
class PasteboardItem {
public:
    PasteboardItem() = default;

    // Sets (or replaces) the bytes of a type; the type keeps its first place.
    void setData(const QString& type, const QByteArray& data);
    void setString(const QString& type, const QString& text) { setData(type, text.toUtf8()); }

    QStringList types() const;
    bool hasType(const QString& type) const;
    std::optional<QByteArray> data(const QString& type) const;
    // The bytes of the type read as UTF-8 text, or none when the item lacks the type.
    std::optional<QString> string(const QString& type) const;

    friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;

private:
    QList<std::pair<QString, QByteArray>> m_entries;
};

} // namespace Platform
