#pragma once

// The Win32 platform under its name from earlier headers, kept only so that programs
// written against those headers still build: making one installs the Win32 service of
// every concept (platform/win32/win32_services.h), and its members forward to them.
// The library's own code never includes this header; platform/win32/win32_platform.h
// includes it wherever it is installed.

#include "platform/compat.h"
#include "platform/win32/win32_services.h"

namespace quorvel::platform {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class [[deprecated("call platform::InstallWin32Services() at start-up")]] Win32Platform
    : public Platform{public : Win32Platform(){InstallWin32Services();
}  // namespace quorvel::platform
}
;
#pragma GCC diagnostic pop

}  // namespace quorvel::platform
