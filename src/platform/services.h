#pragma once

// Each concept of the system that the library asks for is a service of its own, with
// a header of its own:
//   console.h          code pages, standard streams, a password typed unseen, debugger output
//   clipboard.h        the clipboard
//   environment.h      environment variables, known folders, the program's file, command line
//   machine.h          user, domain, host address, drives and volumes, random numbers
//   locale.h           case, letters, clock, dates and names, separators, time zone, translation
//   files.h            the file system
//   shell.h            shell verbs
//   data_protection.h  data sealed for one account or one computer
//   processes.h        a private file and a program run with a login of its own
// result.h says how every member reports a failure.
//
// Code asks for the one concept it needs, where it needs it:
//
//   platform::Use<platform::Files>().FileAttributes(path)
//
// Production installs the Win32 implementation of each at start-up
// (platform/win32/win32_services.h). A test installs a fake of the concept it needs to
// answer otherwise, for the lifetime of a scope, and leaves the others alone:
//
//   FailingClipboard clipboard;
//   platform::ScopedService<platform::Clipboard> installed(clipboard);

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace quorvel::platform {

class Console;
class Clipboard;
class Environment;
class Machine;
class Locale;
class Files;
class Shell;
class DataProtection;
class Processes;

// The concepts that can be installed; nothing else can.
template <typename Concept>
concept Service = std::is_same_v<Concept, Console> || std::is_same_v<Concept, Clipboard> ||
    std::is_same_v<Concept, Environment> || std::is_same_v<Concept, Machine> ||
    std::is_same_v<Concept, Locale> || std::is_same_v<Concept, Files> || std::is_same_v<Concept, Shell> ||
    std::is_same_v<Concept, DataProtection> || std::is_same_v<Concept, Processes>;

namespace detail {
// One slot per concept for the whole program: the library is linked statically.
template <Service Concept>
inline Concept* installed_service = nullptr;

[[noreturn]] inline void NoServiceInstalled() {
  std::fputs("quorvel: a concept of the system was used before one was installed\n", stderr);
  std::abort();
}
}  // namespace detail

// The installed implementation of `Concept`. Asking before one was installed is a
// programming error and aborts.
template <Service Concept>
Concept& Use() {
  Concept* service = detail::installed_service<Concept>;
  if (service == nullptr) detail::NoServiceInstalled();
  return *service;
}

// Installs `service` (not owned) for `Concept` and returns the one it replaces, which
// may be null.
template <Service Concept>
Concept* Install(Concept* service) {
  Concept* previous = detail::installed_service<Concept>;
  detail::installed_service<Concept> = service;
  return previous;
}

// Installs a service for the lifetime of a scope, then puts the previous one back.
template <Service Concept>
class ScopedService {
 public:
  explicit ScopedService(Concept& service) : previous_(Install<Concept>(&service)) {}
  ~ScopedService() { Install<Concept>(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Concept* previous_;
};

}  // namespace quorvel::platform
