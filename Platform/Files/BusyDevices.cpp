#include "Platform/Files/BusyDevices.h"

namespace Platform {

BusyDevices::Hold::Hold(BusyDevices& devices, dev_t device) : m_devices(devices), m_device(device)
{
    std::lock_guard<std::mutex> lock(m_devices.m_mutex);
    m_taken = !m_devices.m_busy.contains(quint64(device));
    if (m_taken)
        m_devices.m_busy.insert(quint64(device));
}

BusyDevices::Hold::~Hold()
{
    if (!m_taken)
        return;
    std::lock_guard<std::mutex> lock(m_devices.m_mutex);
    m_devices.m_busy.remove(quint64(m_device));
}

} // namespace Platform
