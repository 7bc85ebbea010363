#pragma once

// For a scope: no file the test program writes may grow past a few bytes, as
// on a disk that runs full while a file is being written. A write past the
// bound fails (EFBIG) or comes short, and the program goes on, the signal it
// would get being ignored; both are given back at the end. The bound is the
// whole process's: nothing else may be writing files meanwhile.
#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

class FilesStaySmall {
public:
    explicit FilesStaySmall(rlim_t bytes = 16)
    {
        m_saved = ::getrlimit(RLIMIT_FSIZE, &m_limit) == 0;
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_limit;
        small.rlim_cur = bytes;
        m_set = m_saved && m_signal != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FilesStaySmall()
    {
        if (m_saved)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        if (m_signal != SIG_ERR)
            std::signal(SIGXFSZ, m_signal);
    }
    FilesStaySmall(const FilesStaySmall&) = delete;
    FilesStaySmall& operator=(const FilesStaySmall&) = delete;

    // Whether the bound holds; a test that needs it fails without it.
    bool set() const { return m_set; }

private:
    rlimit m_limit{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_saved = false;
    bool m_set = false;
};

} // namespace TestSupport
