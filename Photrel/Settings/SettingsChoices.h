#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Photrel {

// The small choices a ConvertSettings record is made of. Each raw value is
// the case name and is what the settings store holds.

// How the output size is chosen.
enum class ResizeMode { none, width, height, longest, percent, exact };
// How the exact size is met.
enum class ExactFit { crop, fit, stretch };
// The shape a picture is cropped to before resizing.
enum class CropShape { none, square, fourThree, threeTwo, sixteenNine, custom };
// Which part of the picture survives a crop.
enum class CropAnchor { center, top, bottom, left, right };
// Decimal units: a kilobyte is 1,000 bytes.
enum class SizeUnit { kb, mb };
// Where the result goes: a "Converted" folder beside each original, a chosen
// folder, or in the original's place (the original goes to the bin).
enum class Destination { subfolder, folder, replace };

QString raw(ResizeMode value);
QString raw(ExactFit value);
QString raw(CropShape value);
QString raw(CropAnchor value);
QString raw(SizeUnit value);
QString raw(Destination value);

// Every case of the choice, in its order.
template <typename Choice>
QList<Choice> allCases();
template <> QList<ResizeMode> allCases<ResizeMode>();
template <> QList<ExactFit> allCases<ExactFit>();
template <> QList<CropShape> allCases<CropShape>();
template <> QList<CropAnchor> allCases<CropAnchor>();
template <> QList<SizeUnit> allCases<SizeUnit>();
template <> QList<Destination> allCases<Destination>();

// The case whose raw value is exactly the text, or none.
template <typename Choice>
std::optional<Choice> fromRaw(const QString& text);
template <> std::optional<ResizeMode> fromRaw<ResizeMode>(const QString& text);
template <> std::optional<ExactFit> fromRaw<ExactFit>(const QString& text);
template <> std::optional<CropShape> fromRaw<CropShape>(const QString& text);
template <> std::optional<CropAnchor> fromRaw<CropAnchor>(const QString& text);
template <> std::optional<SizeUnit> fromRaw<SizeUnit>(const QString& text);
template <> std::optional<Destination> fromRaw<Destination>(const QString& text);

} // namespace Photrel
