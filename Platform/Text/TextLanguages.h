#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Platform {

// Which languages text is read in: those of the user's locale whose
// Tesseract data is installed, then English, which is always read. More
// come with the distribution's tesseract-ocr-<code> packages. Reads the
// environment it is given and the data folder; nothing here touches a
// widget.
struct TextLanguages {
    // The Tesseract codes of the user's languages, most wanted first, each
    // once: the list in LANGUAGE ("de:fr"), then the locale of LC_ALL,
    // LC_MESSAGES or LANG, the first that is set ("de_DE.UTF-8"). The C and
    // POSIX locales and languages Tesseract has no data for name none.
    static QStringList wanted(const QProcessEnvironment& environment);
    // Where Tesseract finds its data: TESSDATA_PREFIX when set, else the
    // first of the distributions' usual folders that holds any; empty when
    // there is none.
    static QString dataFolder(const QProcessEnvironment& environment);
    // The wanted languages whose data is in the data folder, then English:
    // Tesseract codes joined by "+" ("deu+eng"), as the text engine takes
    // them.
    static QString inUse(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // The wanted languages whose data is not installed, as Tesseract codes.
    static QStringList missing(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // The languages of inUse() as a reader would name them: "English",
    // "German and English".
    static QString names(const QString& languages);
    // The Tesseract code for a locale's or LANGUAGE entry's language ("de",
    // "de_AT", "zh_TW", "sr@latin"); empty when Tesseract has none.
    static QString codeFor(const QString& locale);
};

} // namespace Platform
