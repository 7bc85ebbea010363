#pragma once

#include <QSet>

#include <mutex>
#include <sys/types.h>

namespace Platform {

// The disks and shares (as the kernel numbers them, st_dev) that looks at
// other programs' files are reading from now. A read from a share whose
// server stopped answering never ends, and any other read from it would
// wait as long: a look that finds a file's device taken leaves the file for
// a later look rather than wait behind it. So a stopped share holds one
// look at most, however many are asked for, and the others go on with their
// files on healthy disks. Shared by the looks of every receipt, which may
// outlive whoever asked for them.
class BusyDevices {
public:
    // Holds a device for as long as it lives, when no other look held it.
    class Hold {
    public:
        Hold(BusyDevices& devices, dev_t device);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Whether the device was free and is ours now.
        bool taken() const { return m_taken; }

    private:
        BusyDevices& m_devices;
        dev_t m_device;
        bool m_taken;
    };

private:
    std::mutex m_mutex;
    QSet<quint64> m_busy;
};

} // namespace Platform
