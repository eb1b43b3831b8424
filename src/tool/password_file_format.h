#pragma once

// The password file's bytes moved to the password file's own folder, with the rest of
// it: this header stays at its earlier path for programs that include it by that path,
// and brings the one that holds them now.

#include "password_file/format.h"
