#pragma once

#include <QString>

namespace Platform {

// The names of what a pasteboard item can carry. The program keeps the
// original platform's type names as its vocabulary; the X11 pasteboard maps
// them to the MIME targets of a drag ("public.file-url" is "text/uri-list").
struct PasteboardType {
    // One file URL per item, its bytes the encoded URL.
    static QString fileURL() { return QStringLiteral("public.file-url"); }
    // One URL of any scheme per item.
    static QString url() { return QStringLiteral("public.url"); }
    // Plain text.
    static QString string() { return QStringLiteral("public.utf8-plain-text"); }
    // Per item of a promise drag: the type name of the promised file ("public.jpeg").
    static QString promisedContentType() { return QStringLiteral("com.apple.pasteboard.promised-file-content-type"); }
    // The older promise form: a property list naming the promised types or extensions.
    static QString filesPromise() { return QStringLiteral("Apple files promise pasteboard type"); }
    // Marks a drag that began on an item of the file shelf: every window of
    // the program refuses it, so an item is never dropped back into the program.
    static QString shelfItem() { return QStringLiteral("application/x-kesp-shelf-item"); }
    // The X direct-save protocol, the one form of file promise on X11.
    static QString directSave() { return QStringLiteral("XdndDirectSave0"); }
};

} // namespace Platform
