#pragma once

#include "Leafrin/Bench/BenchError.h"
#include "Leafrin/Document/SplitOutput.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <variant>

namespace Leafrin {

// Saving built documents. Bytes go to a temporary file in the target folder
// and reach their name by one rename, so nobody sees half a file and nothing
// that exists is ever replaced.

// Writes the document to exactly this file; none on success. A document with
// no pages, or one that gives no bytes, is cannotBuild; a failed write (the
// name taken included) is cannotWrite with the file's name.
std::optional<BenchError> write(const Platform::PdfDocument& document, const QUrl& url);

// Writes the document under the first free name in the folder (the name,
// then "name 2.pdf", ...), chosen at the moment of writing. Gives the file.
std::variant<QUrl, BenchError> writeFree(const Platform::PdfDocument& document, const QUrl& folder,
                                         const QString& name);

// Writes already-built PDF bytes under the first free name in the folder;
// cannotWrite with the name when that fails.
std::variant<QUrl, BenchError> writeFree(const QByteArray& bytes, const QUrl& folder, const QString& name);

// Copies a finished PDF file under the first free name in the folder, as
// writeFree does with bytes.
std::variant<QUrl, BenchError> copyFree(const QString& file, const QUrl& folder, const QString& name);

// Writes each output's pages to its own file under a free name, in order;
// each file is protected as the source is.
// On the first failure the files this call wrote are removed again and the
// failure is given; otherwise the files in output order.
std::variant<QList<QUrl>, BenchError> saveSplit(const QList<SplitOutput>& outputs,
                                                const Platform::PdfDocument& source, const QUrl& folder);

// The folder plus the name when nothing is there, else the first free
// "base 2.ext", "base 3.ext", ... at the time of asking.
QUrl freeURL(const QUrl& folder, const QString& name);

} // namespace Leafrin
