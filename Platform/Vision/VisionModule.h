#pragma once

#include <QString>

namespace Platform {

class VisionEngine;

// The program's one VisionEngine, made by the kesp-vision module the first
// time a picture is blurred or a subject looked for, so OpenCV and the
// libraries it pulls in (TBB, LAPACK, BLAS, Fortran's runtime) are not loaded
// by runs that never need them.
struct VisionModule {
    // The engine, or null with *problem saying why the module is not there
    // (said once on the program's log as well). The engine lives as long as
    // the process. Safe on any thread.
    static VisionEngine* engine(QString* problem = nullptr);
};

} // namespace Platform
