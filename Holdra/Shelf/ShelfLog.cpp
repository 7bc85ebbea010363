#include "Holdra/Shelf/ShelfLog.h"

namespace Holdra {

Q_LOGGING_CATEGORY(shelfLog, "com.tavrel.holdra")

} // namespace Holdra
