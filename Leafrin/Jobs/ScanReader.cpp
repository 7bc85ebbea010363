#include "Leafrin/Jobs/ScanReader.h"

#include "Leafrin/Document/PageRender.h"
#include "Platform/Text/TextRecognizer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Leafrin {

QString ScanReader::readScan(const Platform::PdfReader& reader, int pages)
{
    QStringList texts;
    for (int index = 0; index < pages; ++index) {
        const QSizeF size = reader.displayedSize(index);
        const auto image = render(reader, index, longestSide);
        if (!image)
            continue;
        // The page's true resolution helps the engine judge letter sizes.
        Platform::TextRecognitionOptions options;
        options.resolution = std::clamp(
            static_cast<int>(std::lround(72.0 * longestSide / std::max(size.width(), size.height()))), 70, 1200);
        // A page the engine cannot read gives no text; the others still count.
        const auto lines = Platform::TextRecognizer::readLines(*image, options);
        if (!lines || lines->isEmpty())
            continue;
        QStringList pageLines;
        for (const auto& line : *lines)
            pageLines.append(line.text);
        texts.append(pageLines.join(u'\n'));
    }
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace Leafrin
