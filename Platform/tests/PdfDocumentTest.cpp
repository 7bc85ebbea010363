// qpdf is opened by the first document, not when a program starts; its
// classes built by inline constructors and read back through their types
// work as they did linked.
#include "Platform/Pdf/PdfDocument.h"
#include "TestSupport/FreshProcess.h"

#include <gtest/gtest.h>

namespace {

#ifdef KESP_LAZY_QPDF
[[noreturn]] void opensQpdfAtTheFirstDocument()
{
    if (TestSupport::mappedLibrary(QStringLiteral("libqpdf")) || TestSupport::mappedLibrary(QStringLiteral("libgnutls")))
        TestSupport::endFreshProcess(QStringLiteral("qpdf was mapped before any document"));
    Platform::PdfDocument made;
    if (!TestSupport::mappedLibrary(QStringLiteral("libqpdf")))
        TestSupport::endFreshProcess(QStringLiteral("a document was made without qpdf mapped"));
    // A page added through the page helpers, whose vtable and types are
    // this program's own copies, and the document read back from its bytes.
    QPDFObjectHandle page = made.qpdf().makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 200 100] /Resources << >> >>"));
    QPDFPageDocumentHelper(made.qpdf()).addPage(QPDFPageObjectHelper(page), false);
    const Platform::PdfDocument back = Platform::PdfDocument::open(made.bytes());
    if (!back.isOpen() || back.pageCount() != 1 || back.displayedSize(0) != QSizeF(200, 100))
        TestSupport::endFreshProcess(QStringLiteral("the document made did not read back with its page"));
    // qpdf's own errors still come back as states.
    if (Platform::PdfDocument::open(QByteArrayLiteral("%PDF-1.4 no more")).state() != Platform::PdfOpenState::unreadable)
        TestSupport::endFreshProcess(QStringLiteral("a damaged document was not unreadable"));
    TestSupport::endFreshProcess({});
}

TEST(PdfDocument, QpdfOpensAtTheFirstDocument)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(opensQpdfAtTheFirstDocument(), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
