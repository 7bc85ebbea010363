#include "Photrel/Settings/SettingsChoices.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Photrel {
namespace {

constexpr RawTable::Entry<ResizeMode> kResizeModes[] = {
    {ResizeMode::none, "none"},       {ResizeMode::width, "width"},     {ResizeMode::height, "height"},
    {ResizeMode::longest, "longest"}, {ResizeMode::percent, "percent"}, {ResizeMode::exact, "exact"},
};
static_assert(RawTable::listsEveryCase(kResizeModes));
constexpr RawTable::Entry<ExactFit> kExactFits[] = {
    {ExactFit::crop, "crop"}, {ExactFit::fit, "fit"}, {ExactFit::stretch, "stretch"}};
static_assert(RawTable::listsEveryCase(kExactFits));
constexpr RawTable::Entry<CropShape> kCropShapes[] = {
    {CropShape::none, "none"},         {CropShape::square, "square"},           {CropShape::fourThree, "fourThree"},
    {CropShape::threeTwo, "threeTwo"}, {CropShape::sixteenNine, "sixteenNine"}, {CropShape::custom, "custom"},
};
static_assert(RawTable::listsEveryCase(kCropShapes));
constexpr RawTable::Entry<CropAnchor> kCropAnchors[] = {
    {CropAnchor::center, "center"}, {CropAnchor::top, "top"},     {CropAnchor::bottom, "bottom"},
    {CropAnchor::left, "left"},     {CropAnchor::right, "right"},
};
static_assert(RawTable::listsEveryCase(kCropAnchors));
constexpr RawTable::Entry<SizeUnit> kSizeUnits[] = {{SizeUnit::kb, "kb"}, {SizeUnit::mb, "mb"}};
static_assert(RawTable::listsEveryCase(kSizeUnits));
constexpr RawTable::Entry<Destination> kDestinations[] = {
    {Destination::subfolder, "subfolder"}, {Destination::folder, "folder"}, {Destination::replace, "replace"}};
static_assert(RawTable::listsEveryCase(kDestinations));

} // namespace

QString raw(ResizeMode value) { return RawTable::raw(kResizeModes, value); }
QString raw(ExactFit value) { return RawTable::raw(kExactFits, value); }
QString raw(CropShape value) { return RawTable::raw(kCropShapes, value); }
QString raw(CropAnchor value) { return RawTable::raw(kCropAnchors, value); }
QString raw(SizeUnit value) { return RawTable::raw(kSizeUnits, value); }
QString raw(Destination value) { return RawTable::raw(kDestinations, value); }

template <> QList<ResizeMode> allCases<ResizeMode>() { return RawTable::values(kResizeModes); }
template <> QList<ExactFit> allCases<ExactFit>() { return RawTable::values(kExactFits); }
template <> QList<CropShape> allCases<CropShape>() { return RawTable::values(kCropShapes); }
template <> QList<CropAnchor> allCases<CropAnchor>() { return RawTable::values(kCropAnchors); }
template <> QList<SizeUnit> allCases<SizeUnit>() { return RawTable::values(kSizeUnits); }
template <> QList<Destination> allCases<Destination>() { return RawTable::values(kDestinations); }

template <> std::optional<ResizeMode> fromRaw<ResizeMode>(const QString& text) { return RawTable::from(kResizeModes, text); }
template <> std::optional<ExactFit> fromRaw<ExactFit>(const QString& text) { return RawTable::from(kExactFits, text); }
template <> std::optional<CropShape> fromRaw<CropShape>(const QString& text) { return RawTable::from(kCropShapes, text); }
template <> std::optional<CropAnchor> fromRaw<CropAnchor>(const QString& text) { return RawTable::from(kCropAnchors, text); }
template <> std::optional<SizeUnit> fromRaw<SizeUnit>(const QString& text) { return RawTable::from(kSizeUnits, text); }
template <> std::optional<Destination> fromRaw<Destination>(const QString& text) { return RawTable::from(kDestinations, text); }

} // namespace Photrel
