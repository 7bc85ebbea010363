// A document made through qpdf's page helpers reads back with its page, and
// qpdf's own errors come back as states.
#include "Platform/Pdf/PdfDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfDocument, APageAddedThroughThePageHelpersReadsBack)
{
    Platform::PdfDocument made;
    QPDFObjectHandle page = made.qpdf().makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 200 100] /Resources << >> >>"));
    QPDFPageDocumentHelper(made.qpdf()).addPage(QPDFPageObjectHelper(page), false);
    const Platform::PdfDocument back = Platform::PdfDocument::open(made.bytes());
    ASSERT_TRUE(back.isOpen());
    EXPECT_EQ(back.pageCount(), 1);
    EXPECT_EQ(back.displayedSize(0), QSizeF(200, 100));
}

TEST(PdfDocument, ADamagedDocumentIsUnreadable)
{
    EXPECT_EQ(Platform::PdfDocument::open(QByteArrayLiteral("%PDF-1.4 no more")).state(),
              Platform::PdfOpenState::unreadable);
}

} // namespace
