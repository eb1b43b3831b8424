#pragma once

// Earlier programs included this header for the Win32 platform; the Win32 service of
// each concept is now declared in platform/win32/win32_services.h, and the earlier
// names (Win32Platform) stand in platform/win32/compat.h, included here wherever the
// library is installed. The library's own code does not include this header.

#include "platform/win32/win32_services.h"

#if __has_include("platform/win32/compat.h")
#include "platform/win32/compat.h"
#endif
