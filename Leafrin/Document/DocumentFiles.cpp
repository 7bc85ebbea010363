#include "Leafrin/Document/DocumentFiles.h"

#include "Leafrin/Document/PageCopies.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Pdf/PdfFile.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>

namespace Leafrin {
namespace {

std::variant<QByteArray, BenchError> built(const Platform::PdfDocument& document)
{
    if (!document.isOpen() || document.pageCount() == 0)
        return BenchError::cannotBuild();
    QByteArray bytes = document.bytes();
    if (bytes.isEmpty())
        return BenchError::cannotBuild();
    return bytes;
}

// A file that could not be made in a folder, said of the folder when that is gone.
BenchError notWritten(const QString& name, int error, const QString& folder)
{
    if (error == ENOENT)
        if (QString gone = Platform::PlainReason::goneFolder(folder); !gone.isEmpty())
            return BenchError::cannotWrite(name, error, std::move(gone));
    return BenchError::cannotWrite(name, error);
}

} // namespace

std::optional<BenchError> write(const Platform::PdfDocument& document, const QUrl& url)
{
    const auto bytes = built(document);
    if (const auto* error = std::get_if<BenchError>(&bytes))
        return *error;
    int error = 0;
    if (!Platform::PdfFile::writeNew(std::get<QByteArray>(bytes), url.toLocalFile(), &error))
        return notWritten(QFileInfo(url.toLocalFile()).fileName(), error, QFileInfo(url.toLocalFile()).path());
    return std::nullopt;
}

std::variant<QUrl, BenchError> writeFree(const Platform::PdfDocument& document, const QUrl& folder,
                                         const QString& name)
{
    const auto bytes = built(document);
    if (const auto* error = std::get_if<BenchError>(&bytes))
        return *error;
    return writeFree(std::get<QByteArray>(bytes), folder, name);
}

namespace {

// Puts what `write` makes in a hidden file under the first free name.
std::variant<QUrl, BenchError> placeFree(
    const std::function<bool(const std::function<bool(const QString&)>& place, int* error)>& write,
    const QUrl& folder, const QString& name)
{
    std::optional<QUrl> placed;
    int placeError = 0;
    int writeError = 0;
    write(
        [&](const QString& temporary) {
            placed = ToolKit::FileJobPlace::publish(temporary, name, folder, &placeError);
            return placed.has_value();
        },
        &writeError);
    if (placed)
        return *placed;
    return notWritten(name, writeError != 0 ? writeError : placeError, folder.toLocalFile());
}

} // namespace

std::variant<QUrl, BenchError> writeFree(const QByteArray& bytes, const QUrl& folder, const QString& name)
{
    return placeFree(
        [&](const auto& place, int* error) {
            return Platform::PdfFile::writeThenPlace(bytes, folder.toLocalFile(), place, error);
        },
        folder, name);
}

std::variant<QUrl, BenchError> copyFree(const QString& file, const QUrl& folder, const QString& name)
{
    return placeFree(
        [&](const auto& place, int* error) {
            return Platform::PdfFile::copyThenPlace(file, folder.toLocalFile(), place, error);
        },
        folder, name);
}

std::variant<QList<QUrl>, BenchError> saveSplit(const QList<SplitOutput>& outputs,
                                                const Platform::PdfDocument& source, const QUrl& folder)
{
    QList<QUrl> written;
    for (const SplitOutput& output : outputs) {
        // Each part stays protected as the whole was.
        Platform::PdfDocument part = extract(source, output.pages);
        part.inheritEncryption(source);
        auto result = writeFree(part, folder, output.name);
        if (auto* error = std::get_if<BenchError>(&result)) {
            for (const QUrl& url : written)
                QFile::remove(url.toLocalFile());
            return *error;
        }
        written.append(std::get<QUrl>(result));
    }
    return written;
}

QUrl freeURL(const QUrl& folder, const QString& name) { return ToolKit::FileJobPlace::unused(name, folder); }

} // namespace Leafrin
