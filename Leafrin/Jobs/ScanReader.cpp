#include "Leafrin/Jobs/ScanReader.h"

#include "Leafrin/Document/PageRender.h"

#include <QStringList>

namespace Leafrin {

QString ScanReader::readScan(const Platform::PdfReader& reader, int pages)
{
    QStringList texts;
    for (int index = 0; index < pages; ++index) {
        const auto image = render(reader, index, longestSide);
        if (!image)
            continue;
        Q_UNUSED(image);
    }
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace Leafrin
