#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

// The program speaks of file types by the names the original platform gave
// them ("public.jpeg", "public.image", "com.adobe.pdf"). This table maps them
// to extensions and MIME types and knows which type belongs to which.
struct FileTypes {
    // The type for a file-name extension (any case), or empty when none is known.
    static QString forExtension(const QString& extension);
    // The type for a MIME type, or empty.
    static QString forMimeType(const QString& mime);
    // Whether the type is the other one or lies below it ("public.jpeg" conforms
    // to "public.image" and "public.data").
    static bool conforms(const QString& type, const QString& to);
    // The usual extension of a type ("public.jpeg" gives "jpeg"), or empty.
    static QString preferredExtension(const QString& type);
    // Every extension known for a type, the usual one first.
    static QStringList extensions(const QString& type);
    // The MIME type of a type, or empty.
    static QString mimeType(const QString& type);
};

} // namespace Platform
