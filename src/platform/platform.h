#pragma once

// Everything the library and the tool need from the operating system goes through
// this one interface, made of one class a concept, each in a header of its own:
//   console.h          code pages, standard streams, a password typed unseen, debugger output
//   clipboard.h        the clipboard
//   environment.h      environment variables, known folders, the program's file, command line
//   machine.h          user, domain, host address, drives and volumes, random numbers
//   locale.h           case, letters, clock, dates and names, separators, time zone, translation
//   files.h            the file system
//   shell.h            shell verbs
//   data_protection.h  data sealed for the current account
//   processes.h        a private file and a program run with a login of its own
// result.h says how every member reports a failure.
// Production installs the Win32 implementation at start-up; tests may install a fake
// for answers the real system cannot give on demand.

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
#include "platform/shell.h"

namespace quorvel::platform {

class Platform : public Console,
                 public Clipboard,
                 public Environment,
                 public Machine,
                 public Locale,
                 public Files,
                 public Shell,
                 public DataProtection,
                 public Processes {
 public:
  ~Platform() override = default;
};

// The installed platform. Calling it before anything was installed is a
// programming error and aborts.
Platform& Current();

// Installs `platform` (not owned) and returns the one it replaces, which may be null.
Platform* Install(Platform* platform);

// Installs a platform for the lifetime of a scope, then puts the previous one back.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform) : previous_(Install(&platform)) {}
  ~ScopedPlatform() { Install(previous_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace quorvel::platform
