#pragma once

#include "Photrel/Engine/ConversionResult.h"
#include "Photrel/Engine/Outcome.h"
#include "Photrel/Settings/ConvertSettings.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace Photrel {

class NameReserver;
class StopFlag;

// Moves a file to the bin and says where it now lies, or none when it could
// not be moved.
using TrashAction = std::function<std::optional<QString>(const QUrl& file)>;

// Converts the picture at `source` as the settings say and writes the result
// into their destination under a name the reserver hands out. `lastOutput`
// is this picture's own earlier result, which may be written over.
//
// Nothing is written before the picture was decoded and encoded. Files are
// written under a hidden temporary name in the target folder and then put in
// place without replacing anything (only `lastOutput` is replaced). With the
// destination replace, the original goes to the bin (through `trash`, or the
// real bin when none is given) only once the new file is in place — or, when
// the new file takes the original's own name, the original comes back from
// the bin if the new file cannot be put there; on any failure the original
// stays where it was.
//
// With a stop flag, a flag raised before the conversion begins ends it with
// stopped and nothing read or written; a conversion that has begun ignores
// the flag and runs to its end.
Outcome<ConversionResult> convert(const QUrl& source, const ConvertSettings& settings, NameReserver& reserver,
                                  const std::optional<QUrl>& lastOutput = std::nullopt,
                                  const TrashAction& trash = {}, const StopFlag* stop = nullptr);

// The real bin.
std::optional<QString> moveToTrash(const QUrl& file);

} // namespace Photrel
