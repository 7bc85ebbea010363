#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>

namespace Leafrin {

// The workbench's demo material, drawn from nothing: PDFs with real text,
// a tinted band and landscape pictures, the pictures themselves, and a
// two-stroke sample signature. The same arguments always draw the same
// content; a picture is the same to the byte, run after run.
class SampleDocs {
public:
    struct DemoFiles {
        QUrl report;   // "Annual Report.pdf"
        QUrl invoice;  // "Invoice 2041.pdf"
        QUrl photo;    // "Site photo.png"
    };

    // The colours the documents are drawn in.
    static QColor indigo() { return QColor(0x58, 0x56, 0xD6); }
    static QColor teal() { return QColor(0x30, 0xB0, 0xC7); }
    static QColor grey() { return QColor(0x8E, 0x8E, 0x93); }
    static QColor darkGrey() { return QColor(0x55, 0x55, 0x55); }

    // The paragraph every demo page carries.
    static const QString& paragraph();

    // Writes the three demo files into a new "Leafrin-demo-" folder of the
    // temporary folder; none when the folder or any file cannot be written
    // (what was written stays).
    static std::optional<DemoFiles> makeDemoFiles();
    // A4 pages ("<title> — Page n", "Section n of <pages>", the paragraph and
    // the page number), at least one; with pictures, a grained landscape
    // above the text of each page.
    static QByteArray pdf(const QString& title, int pages, const QColor& tint, bool pictures, quint32 seed);
    // A landscape with sky, sun and three hills, then grain of up to 15 on
    // each colour byte. The fourth byte carries nothing.
    static QImage picture(int width, int height, quint32 seed);
    // The same landscape before the grain.
    static QImage scene(int width, int height, quint32 seed);
    // A looping scrawl and an underline, in points with y growing downwards
    // as the caller draws them.
    static QList<QList<QPointF>> signatureStrokes();

    // The folder whose demo files the sample workbench shows; the one that
    // removeDemoFiles() deletes.
    static std::optional<QString> demoFolder();
    static void setDemoFolder(const QString& folder);
    // Deletes the remembered folder with everything in it, if any, and
    // forgets it; failures are ignored.
    static void removeDemoFiles();

private:
    static std::optional<QString>& rememberedFolder();
};

} // namespace Leafrin
