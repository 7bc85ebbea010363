#pragma once

namespace Platform {

// Every thread of this program runs at the priority the program was started
// with. The HEVC encoder (x265, which HEIC saving and HEVC MP4 export drive)
// lowers each of its worker threads by ten steps with nice(); beside other
// busy programs such a thread gets about a tenth of the share of the
// processor an ordinary one gets, so a HEIC save the user waits for took many
// times longer than every other job. Programs linking Platform export a
// nice() of their own (ThreadPriority.cpp, linked in through Platform's link
// options), which the libraries they load bind to instead of the C
// library's. A call from the encoder's library leaves the priority as it is
// and answers it, as nice() does on success; every other call goes on to the
// C library's nice(), which answers it, errno included.
class ThreadPriority {
public:
    // The calling thread's nice value.
    static int current();

    // Whether code at the address belongs to the HEVC encoder's library.
    static bool inEncoder(const void* code);
};

} // namespace Platform
