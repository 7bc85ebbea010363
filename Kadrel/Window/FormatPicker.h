#pragma once

#include "Kadrel/Export/ExportFormat.h"
#include "ToolKit/Export/FormatPickerOf.h"

namespace Kadrel {

// The save panel's format chooser: "Format:" and a menu of PNG and JPEG.
using FormatPicker = ToolKit::FormatPickerOf<ExportFormats>;

} // namespace Kadrel
