#include "Platform/Text/BarcodeFormats.h"

#include <array>
#include <utility>

namespace Platform {
namespace {

using ZXing::BarcodeFormat;

constexpr std::array<std::pair<BarcodeKind, BarcodeFormat>, 17> table{{
    {BarcodeKind::qr, BarcodeFormat::QRCode},
    {BarcodeKind::microQr, BarcodeFormat::MicroQRCode},
    {BarcodeKind::aztec, BarcodeFormat::Aztec},
    {BarcodeKind::dataMatrix, BarcodeFormat::DataMatrix},
    {BarcodeKind::pdf417, BarcodeFormat::PDF417},
    {BarcodeKind::maxiCode, BarcodeFormat::MaxiCode},
    {BarcodeKind::ean13, BarcodeFormat::EAN13},
    {BarcodeKind::ean8, BarcodeFormat::EAN8},
    {BarcodeKind::upcA, BarcodeFormat::UPCA},
    {BarcodeKind::upcE, BarcodeFormat::UPCE},
    {BarcodeKind::code128, BarcodeFormat::Code128},
    {BarcodeKind::code39, BarcodeFormat::Code39},
    {BarcodeKind::code93, BarcodeFormat::Code93},
    {BarcodeKind::codabar, BarcodeFormat::Codabar},
    {BarcodeKind::itf, BarcodeFormat::ITF},
    {BarcodeKind::dataBar, BarcodeFormat::DataBar},
    {BarcodeKind::dataBarExpanded, BarcodeFormat::DataBarExpanded},
}};

} // namespace

BarcodeFormat BarcodeFormats::toZXing(BarcodeKind kind)
{
    for (const auto& [ours, theirs] : table)
        if (ours == kind)
            return theirs;
    return BarcodeFormat::None;
}

std::optional<BarcodeKind> BarcodeFormats::fromZXing(BarcodeFormat format)
{
    for (const auto& [ours, theirs] : table)
        if (theirs == format)
            return ours;
    return std::nullopt;
}

} // namespace Platform
