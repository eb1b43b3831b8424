#pragma once

// The password file moved to a folder of its own, password_file/ (its bytes, its
// fields, reading and writing it, and each outcome with its reason): this header stays
// at its earlier path for programs that include it by that path, and brings the one
// that holds it now. The two members that also wrote the tool's line,
// RemovePasswordFile and WritePasswordFile, stand in tool/compat.h, included here
// wherever it is installed; the tool's dispatch turns an outcome into its line
// (ReportOutcome, tool/quorvel.h).

#include "password_file/password_file.h"

#if __has_include("tool/compat.h")
#include "tool/compat.h"
#endif
