#pragma once

// Every concept of the system in one include, for a program that asks for many; code of
// the library includes the header of each concept it uses and platform/services.h.
// The earlier names (Platform, Current, ScopedPlatform) stand in platform/compat.h,
// included here wherever the library is installed, for programs written against them.

#include "platform/clipboard.h"
#include "platform/console.h"
#include "platform/data_protection.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/processes.h"
#include "platform/result.h"
#include "platform/services.h"
#include "platform/shell.h"

#if __has_include("platform/compat.h")
#include "platform/compat.h"
#endif
