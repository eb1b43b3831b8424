// The user, the domain, the local host's address, drives and volumes, and random
// numbers; the sockets DLL is bound on first use.

#include "platform/win32/win32_services.h"

#include <winsock.h>
#include <cstring>

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// The sockets give their codes as int.
SystemError SocketRefusal(int error) { return Refused(static_cast<DWORD>(error)); }

}  // namespace

Win32Machine::Win32Machine() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  std::seed_seq seed{static_cast<unsigned>(counter.LowPart), static_cast<unsigned>(counter.HighPart),
                     static_cast<unsigned>(now.dwLowDateTime), static_cast<unsigned>(now.dwHighDateTime),
                     static_cast<unsigned>(GetCurrentProcessId())};
  generator_.seed(seed);
}

Result<std::u16string> Win32Machine::LocalIPv4Address() {
  using StartupFunction = int(WINAPI*)(WORD, LPWSADATA);
  using CleanupFunction = int(WINAPI*)();
  using LastErrorFunction = int(WINAPI*)();
  using HostByNameFunction = hostent*(WINAPI*)(const char*);
  using NtoaFunction = char*(WINAPI*)(in_addr);
  static const auto startup = BindOnce<StartupFunction>(L"ws2_32.dll", "WSAStartup");
  static const auto cleanup = BindOnce<CleanupFunction>(L"ws2_32.dll", "WSACleanup");
  static const auto last_error = BindOnce<LastErrorFunction>(L"ws2_32.dll", "WSAGetLastError");
  static const auto host_by_name = BindOnce<HostByNameFunction>(L"ws2_32.dll", "gethostbyname");
  static const auto ntoa = BindOnce<NtoaFunction>(L"ws2_32.dll", "inet_ntoa");
  if (startup == nullptr || cleanup == nullptr || last_error == nullptr || host_by_name == nullptr ||
      ntoa == nullptr) {
    return Refused(ERROR_PROC_NOT_FOUND);
  }
  WSADATA data{};
  if (const int error = startup(0x0101, &data); error != 0) return SocketRefusal(error);
  // Every path from here shuts the socket library down again.
  const ScopeExit shut_down([] { cleanup(); });
  const hostent* host = host_by_name(nullptr);
  if (host == nullptr) return SocketRefusal(last_error());
  if (host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) return Refused(WSANO_DATA);
  in_addr address{};
  std::memcpy(&address, host->h_addr_list[0], sizeof(address));
  const char* dotted = ntoa(address);
  if (dotted == nullptr) return SocketRefusal(last_error());
  const std::string_view text(dotted);
  return std::u16string(text.begin(), text.end());
}

Result<std::u16string> Win32Machine::UserName() {
  using GetUserNameFunction = BOOL(WINAPI*)(LPWSTR, LPDWORD);
  static const auto get_user_name = BindOnce<GetUserNameFunction>(L"advapi32.dll", "GetUserNameW");
  if (get_user_name == nullptr) return Refused(ERROR_PROC_NOT_FOUND);
  wchar_t buffer[258];
  DWORD size = 258;
  if (!get_user_name(buffer, &size)) return Refused(GetLastError());
  if (size > 258) return Refused(ERROR_INSUFFICIENT_BUFFER);
  std::u16string name = FromWide(buffer, size);
  if (!name.empty() && name.back() == u'\0') name.pop_back();
  return name;
}

Result<bool> Win32Machine::RunsAsSystemAccount() {
  const Result<std::vector<unsigned char>> sid = ProcessAccountSid();
  if (!sid) return sid.Failure();
  // S-1-5-18: revision 1, one sub-authority, the NT authority (5), and 18.
  static constexpr unsigned char kLocalSystem[] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
  return sid->size() == sizeof(kLocalSystem) &&
         std::memcmp(sid->data(), kLocalSystem, sizeof(kLocalSystem)) == 0;
}

Result<std::u16string> Win32Machine::DnsDomainName() {
  wchar_t buffer[254];
  DWORD size = 253;
  if (!GetComputerNameExW(ComputerNameDnsDomain, buffer, &size)) return Refused(GetLastError());
  // A name that fills the whole buffer may have been cut short.
  if (size >= 253) return Refused(ERROR_MORE_DATA);
  std::u16string domain = FromWide(buffer, size);
  if (!domain.empty() && domain.back() == u'\0') domain.pop_back();
  return domain;
}

unsigned Win32Machine::DriveType(std::u16string_view root) { return GetDriveTypeW(Terminated(root).c_str()); }

Result<std::uint32_t> Win32Machine::VolumeSerialNumber(std::u16string_view root) {
  DWORD serial = 0;
  if (!GetVolumeInformationW(Terminated(root).c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) {
    return Refused(GetLastError());
  }
  return serial;
}

std::uint32_t Win32Machine::RandomBelow(std::uint32_t n) {
  return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(generator_);
}

}  // namespace quorvel::platform
