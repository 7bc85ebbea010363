#pragma once

#include "Lexmond/Controller/Services.h"

// The program's own services, with the grabber showing its tray item.
inline Lexmond::Services servicesWithTray()
{
    Lexmond::Services services = Lexmond::Services::program();
    services.showsTrayItem = [] { return true; };
    return services;
}
