// The compress and sign tools.
#include "Leafrin/Model/AppModel.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/Signing.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Threads/LongTask.h"

#include <QFileInfo>

#include <algorithm>

namespace Leafrin {

namespace {

// The longest side a signature photo is worked on at.
constexpr int photoSide = 1600;

// The photo turned upright by its stored orientation and reduced while it
// is decoded, so a huge photo never lands in memory whole.
std::optional<QImage> uprightPhoto(const QUrl& url)
{
    const auto picture = Platform::ImageLoad::upright(url.toLocalFile(), photoSide);
    if (!picture)
        return std::nullopt;
    return Platform::ImageBridge::toQImage(*picture);
}

} // namespace

void AppModel::startCompress()
{
    if (!m_file)
        return;
    setCompressState(CompressState::working());
    const QByteArray bytes = m_file->data;
    const std::optional<QString> password = m_file->password;
    const QUuid id = m_file->id;
    const CompressPreset preset = m_preset;
    Platform::LongTask::run([bytes, password, preset] { return compress(bytes, password, preset); })
        .then(this, [this, id, preset](const std::optional<CompressOutcome>& outcome) {
            // A compression over before the continuation was attached would
            // answer inside startCompress(); the answer always waits for the
            // event loop, so "working" is seen first.
            QMetaObject::invokeMethod(
                this, [this, id, preset, outcome] { finishCompress(id, preset, outcome); }, Qt::QueuedConnection);
        });
}

void AppModel::finishCompress(const QUuid& fileId, CompressPreset preset,
                              const std::optional<CompressOutcome>& outcome)
{
    if (!m_file || m_file->id != fileId || m_preset != preset)
        return;
    setCompressState(outcome ? CompressState::done(*outcome) : CompressState::failed());
}

void AppModel::saveCompressed()
{
    if (!m_file || m_compressState.kind != CompressState::Kind::done || !m_compressState.outcome)
        return;
    const QByteArray bytes = m_compressState.outcome->data;
    saveNewFile(fileBaseName() + QStringLiteral(" - compressed.pdf"), {m_file->url},
                [bytes]() -> std::variant<QByteArray, BenchError> { return bytes; });
}

std::optional<SavedSignature> AppModel::currentSignature() const
{
    if (!m_selectedSignature)
        return std::nullopt;
    for (const SavedSignature& signature : m_signatures)
        if (signature.id == *m_selectedSignature)
            return signature;
    return std::nullopt;
}

void AppModel::addSignature(const QImage& image)
{
    const auto saved = m_signatureStore.save(image);
    if (!std::holds_alternative<SavedSignature>(saved)) {
        setNotice(Notice::error(QStringLiteral("The signature could not be saved.")));
        return;
    }
    const SavedSignature& signature = std::get<SavedSignature>(saved);
    setSignatures(QList<SavedSignature>{signature} + m_signatures);
    setSelectedSignature(signature.id);
}

void AppModel::addSignatureFromPicture()
{
    const auto url = m_questions->askForSignaturePicture();
    if (!url)
        return;
    std::optional<QImage> ink;
    if (const auto photo = uprightPhoto(*url))
        ink = SignatureStore::signatureFromPhoto(*photo, photoSide);
    if (!ink) {
        setNotice(Notice::error(QStringLiteral("No signature could be found in \u201C") +
                                QFileInfo(url->toLocalFile()).fileName() + QStringLiteral("\u201D.")));
        return;
    }
    addSignature(*ink);
}

void AppModel::deleteSignature(SavedSignature signature)
{
    m_signatureStore.remove(signature);
    QList<SavedSignature> remaining = m_signatures;
    remaining.removeIf([&](const SavedSignature& each) { return each.id == signature.id; });
    setSignatures(remaining);
    if (m_selectedSignature == signature.id)
        setSelectedSignature(remaining.isEmpty() ? std::nullopt : std::optional<QString>(remaining.first().id));
}

QRectF AppModel::placementRect(QPointF at, QSizeF displayedPage, QSize image)
{
    const double aspect = displayedPage.width() / displayedPage.height();
    const double shape = double(image.width()) / std::max(1, image.height());
    double width = 0.3;
    double height = aspect * 0.3 / shape;
    if (height > 0.9) {
        height = 0.9;
        width = shape * 0.9 / aspect;
    }
    double x = at.x() - width / 2;
    double y = at.y() - height / 2;
    x = std::min(std::max(x, 0.0), std::max(1 - width, 0.0));
    y = std::min(std::max(y, 0.0), std::max(1 - height, 0.0));
    return QRectF(x, y, width, height);
}

void AppModel::placeSignature(QPointF at)
{
    if (m_selectedPlacement) {
        setSelectedPlacement(std::nullopt);
        return;
    }
    const auto signature = currentSignature();
    if (!m_file || !signature)
        return;
    const QSizeF page = m_file->document.displayedSize(m_signPage);
    if (!page.isValid() || page.isEmpty())
        return;
    Placement placement;
    placement.pageIndex = m_signPage;
    placement.image = signature->image;
    placement.rect = placementRect(at, page, signature->image.size());
    setPlacements(m_placements + QList<Placement>{placement});
    setSelectedPlacement(placement.id);
}

void AppModel::moveSignature(const QUuid& placement, const QRectF& rect)
{
    QList<Placement> placements = m_placements;
    for (Placement& each : placements) {
        if (each.id != placement)
            continue;
        each.rect = rect;
        setPlacements(std::move(placements));
        return;
    }
}

void AppModel::deletePlacement(QUuid placement)
{
    QList<Placement> placements = m_placements;
    placements.removeIf([&](const Placement& each) { return each.id == placement; });
    setPlacements(std::move(placements));
    if (m_selectedPlacement == placement)
        setSelectedPlacement(std::nullopt);
}

void AppModel::turnSignPage(int step)
{
    if (!m_file)
        return;
    const int last = m_file->document.pageCount() - 1;
    setSignPage(std::min(std::max(m_signPage + step, 0), last));
    setSelectedPlacement(std::nullopt);
}

void AppModel::saveSigned()
{
    if (!m_file || m_placements.isEmpty())
        return;
    QList<Stamp> stamps;
    for (const Placement& placement : m_placements)
        stamps.append(Stamp{placement.pageIndex, placement.image, placement.rect});
    const Platform::PdfDocument source = m_file->document;
    saveNewFile(fileBaseName() + QStringLiteral(" - signed.pdf"), {m_file->url},
                [source, stamps]() -> std::variant<QByteArray, BenchError> {
                    auto signedCopy = sign(source, stamps);
                    if (!signedCopy || signedCopy->pageCount() == 0)
                        return BenchError::cannotBuild();
                    signedCopy->inheritEncryption(source);
                    QByteArray bytes = signedCopy->bytes();
                    if (bytes.isEmpty())
                        return BenchError::cannotBuild();
                    return bytes;
                });
}

} // namespace Leafrin
