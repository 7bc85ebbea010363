#include "Photrel/Settings/SettingsChoices.h"

namespace Photrel {

QString raw(ResizeMode value)
{
    switch (value) {
    case ResizeMode::none: return QStringLiteral("none");
    case ResizeMode::width: return QStringLiteral("width");
    case ResizeMode::height: return QStringLiteral("height");
    case ResizeMode::longest: return QStringLiteral("longest");
    case ResizeMode::percent: return QStringLiteral("percent");
    case ResizeMode::exact: return QStringLiteral("exact");
    }
    return {};
}

QString raw(ExactFit value)
{
    switch (value) {
    case ExactFit::crop: return QStringLiteral("crop");
    case ExactFit::fit: return QStringLiteral("fit");
    case ExactFit::stretch: return QStringLiteral("stretch");
    }
    return {};
}

QString raw(CropShape value)
{
    switch (value) {
    case CropShape::none: return QStringLiteral("none");
    case CropShape::square: return QStringLiteral("square");
    case CropShape::fourThree: return QStringLiteral("fourThree");
    case CropShape::threeTwo: return QStringLiteral("threeTwo");
    case CropShape::sixteenNine: return QStringLiteral("sixteenNine");
    case CropShape::custom: return QStringLiteral("custom");
    }
    return {};
}

QString raw(CropAnchor value)
{
    switch (value) {
    case CropAnchor::center: return QStringLiteral("center");
    case CropAnchor::top: return QStringLiteral("top");
    case CropAnchor::bottom: return QStringLiteral("bottom");
    case CropAnchor::left: return QStringLiteral("left");
    case CropAnchor::right: return QStringLiteral("right");
    }
    return {};
}

QString raw(SizeUnit value)
{
    switch (value) {
    case SizeUnit::kb: return QStringLiteral("kb");
    case SizeUnit::mb: return QStringLiteral("mb");
    }
    return {};
}

QString raw(Destination value)
{
    switch (value) {
    case Destination::subfolder: return QStringLiteral("subfolder");
    case Destination::folder: return QStringLiteral("folder");
    case Destination::replace: return QStringLiteral("replace");
    }
    return {};
}

template <>
QList<ResizeMode> allCases<ResizeMode>()
{
    return {ResizeMode::none, ResizeMode::width, ResizeMode::height,
            ResizeMode::longest, ResizeMode::percent, ResizeMode::exact};
}

template <>
QList<ExactFit> allCases<ExactFit>()
{
    return {ExactFit::crop, ExactFit::fit, ExactFit::stretch};
}

template <>
QList<CropShape> allCases<CropShape>()
{
    return {CropShape::none, CropShape::square, CropShape::fourThree,
            CropShape::threeTwo, CropShape::sixteenNine, CropShape::custom};
}

template <>
QList<CropAnchor> allCases<CropAnchor>()
{
    return {CropAnchor::center, CropAnchor::top, CropAnchor::bottom, CropAnchor::left, CropAnchor::right};
}

template <>
QList<SizeUnit> allCases<SizeUnit>()
{
    return {SizeUnit::kb, SizeUnit::mb};
}

template <>
QList<Destination> allCases<Destination>()
{
    return {Destination::subfolder, Destination::folder, Destination::replace};
}

} // namespace Photrel
