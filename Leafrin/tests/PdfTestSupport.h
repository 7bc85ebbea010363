#pragma once

#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Platform/Pdf/PdfDocument.h"
#include "Platform/Pdf/PdfReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for Qt's text types.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *out << '}';
}

// Pages as poppler counts them; -1 when the bytes do not open.
inline int pageCountOf(const QByteArray& pdf)
{
    const auto reader = Platform::PdfReader::open(pdf);
    return reader.isOpen() ? reader.pageCount() : -1;
}

// The stored bytes of every picture on the pages, in page order.
inline std::vector<QByteArray> pictureStreams(const QByteArray& pdf)
{
    std::vector<QByteArray> streams;
    auto document = Platform::PdfDocument::open(pdf);
    for (auto& page : document.pages()) {
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
            const auto data = image.getRawStreamData();
            streams.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), static_cast<qsizetype>(data->getSize()));
        });
    }
    return streams;
}

// Adds an A4 page to the document, drawing `content` with these XObjects.
inline void addA4Page(QPDF& pdf, QPDFObjectHandle xobjects, const std::string& content)
{
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}

// A folder of the test's own, with helpers that make and read back the files
// the tests work on.
class PdfTest : public ::testing::Test {
protected:
    QTemporaryDir temporary;

    QDir dir() const { return QDir(temporary.path()); }

    QUrl save(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir().filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    static QByteArray read(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    // Every file and folder name here, hidden ones included, sorted.
    QStringList entries() const
    {
        return dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    static QByteArray textPdf(const QList<QStringList>& pages, QColor ink = Qt::black, const QImage& picture = {})
    {
        return Leafrin::SampleDocuments::textPdf(pages, ink, picture);
    }

    // One line per page: "Page 1", "Page 2", ...
    static QByteArray numberedPdf(int pages)
    {
        QList<QStringList> all;
        for (int n = 1; n <= pages; ++n)
            all.append({QStringLiteral("Page %1").arg(n)});
        return textPdf(all);
    }

    static QString allText(const QByteArray& pdf)
    {
        const auto reader = Platform::PdfReader::open(pdf);
        QStringList pages;
        for (int i = 0; i < reader.pageCount(); ++i)
            pages.append(reader.text(i));
        return pages.join(u'\n');
    }

    static int pageCount(const QByteArray& pdf) { return pageCountOf(pdf); }
};
