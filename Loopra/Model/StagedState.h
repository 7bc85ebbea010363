#pragma once

#include "Loopra/Model/ExportFormat.h"
#include "Loopra/Model/ExportState.h"
#include "Loopra/Model/SizeEstimate.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/CropPreset.h"
#include "Loopra/Video/Selection.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace Loopra {

// Published state written straight into an editor model, without the work
// that opening, trimming or exporting would start: how pictures and previews
// show the editor in sample states. Fields left empty stay as they are.
struct StagedState {
    std::optional<Clip> clip;
    std::optional<QString> problem;
    std::optional<QImage> poster;
    std::optional<QList<QImage>> thumbnails;
    std::optional<Selection> selection;
    std::optional<CropPreset> cropPreset;
    std::optional<double> playhead;
    std::optional<TrimHandle> activeHandle;
    std::optional<SizeEstimate> estimate;
    std::optional<ExportState> exportState;
};

} // namespace Loopra
