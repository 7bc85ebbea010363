#pragma once

#include "Relabo/Engine/NameParts.h"
#include "Relabo/Engine/Problem.h"
#include "Relabo/Presets/Preset.h"
#include "Relabo/Renamer/Batch.h"
#include "Relabo/Renamer/RenameError.h"
#include "Relabo/Rules/Rule.h"

namespace Relabo {

// How the self-test's failure details write the renamer's own values.
QString describe(const Problem& problem);
QString describe(const Move& move);
QString describe(const NameParts& parts);
QString describe(const RenameError& error);
QString describe(const Batch& batch);
QString describe(const Rule::Kind& kind);
QString describe(const Rule& rule);
QString describe(const Preset& preset);

} // namespace Relabo
