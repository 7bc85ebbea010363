#include "Platform/Pdf/PdfModule.h"

#include "Platform/App/LoadableModule.h"
#include "Platform/Pdf/PdfEngine.h"

namespace Platform {

PdfEngine* PdfModule::engine(QString* problem)
{
    // Said once here; each reader that fails carries it to its caller.
    return LoadableModule::lastingEngine<PdfEngine>("", problem);
}

} // namespace Platform
