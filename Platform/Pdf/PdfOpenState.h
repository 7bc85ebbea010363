#pragma once

namespace Platform {

// How an attempt to open a PDF ended.
enum class PdfOpenState {
    opened,      // ready to use (unlocked when it had a password)
    unreadable,  // not a PDF, or too damaged to read
    locked,      // needs a password, and none or a wrong one was given
};

} // namespace Platform
