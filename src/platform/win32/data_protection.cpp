// Data protection bound to the current account or to this computer; crypt32 is bound
// on first use.

#include "platform/win32/win32_services.h"

#include "platform/win32/win32_internal.h"

// After <windows.h>, whose types it uses.
#include <wincrypt.h>

namespace quorvel::platform {

// --- Data protection --------------------------------------------------------

namespace {

// The service is bound on first use; its absence is told by a code of its own, since
// the system's code of that moment is gone by any later call.
SystemError MissingService() {
  return {kNoDataProtection, u"The data protection of the system is not available", {}};
}

// Whether the data protection calls can take `bytes`: their count is a DWORD.
bool FitsBlob(std::string_view bytes) { return bytes.size() <= MAXDWORD; }

// A view of bytes as the blob the data protection calls take; they only read it.
DATA_BLOB BlobOf(std::string_view bytes) {
  return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Releases the blob the system allocated for an answer on every path. It may hold a
// password, so it is wiped before it goes back to the heap.
auto Released(DATA_BLOB& blob) {
  return ScopeExit([&blob] {
    if (blob.pbData == nullptr) return;
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
  });
}

std::string BytesOf(const DATA_BLOB& blob) {
  return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
}

}  // namespace

Result<std::string> Win32DataProtection::Seal(std::string_view bytes, std::string_view entropy,
                                              SealScope scope, std::u16string_view label) {
  static const auto protect = BindOnce<decltype(&::CryptProtectData)>(L"crypt32.dll", "CryptProtectData");
  if (protect == nullptr) return MissingService();
  if (!FitsBlob(bytes) || !FitsBlob(entropy)) return Refused(ERROR_NOT_ENOUGH_MEMORY);
  DATA_BLOB in = BlobOf(bytes);
  DATA_BLOB second = BlobOf(entropy);
  DATA_BLOB out{};
  const auto release = Released(out);
  // CRYPTPROTECT_LOCAL_MACHINE only when asked: every account of the computer can
  // unseal that.
  DWORD flags = CRYPTPROTECT_UI_FORBIDDEN;
  if (scope == SealScope::ThisComputer) flags |= CRYPTPROTECT_LOCAL_MACHINE;
  const std::wstring description = Terminated(label);
  if (!protect(&in, label.empty() ? nullptr : description.c_str(), &second, nullptr, nullptr, flags, &out)) {
    return Refused(GetLastError());
  }
  return BytesOf(out);
}

Result<Unsealed> Win32DataProtection::Unseal(std::string_view blob, std::string_view entropy) {
  static const auto unprotect =
      BindOnce<decltype(&::CryptUnprotectData)>(L"crypt32.dll", "CryptUnprotectData");
  if (unprotect == nullptr) return MissingService();
  if (!FitsBlob(blob) || !FitsBlob(entropy)) return Refused(ERROR_NOT_ENOUGH_MEMORY);
  DATA_BLOB in = BlobOf(blob);
  DATA_BLOB second = BlobOf(entropy);
  DATA_BLOB out{};
  const auto release = Released(out);
  wchar_t* description = nullptr;
  const ScopeExit free_description([&description] {
    if (description != nullptr) LocalFree(description);
  });
  if (!unprotect(&in, &description, &second, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    const DWORD error = GetLastError();
    return Refused(error);
  }
  Unsealed unsealed{BytesOf(out), {}};
  if (description != nullptr) unsealed.label = reinterpret_cast<const char16_t*>(description);
  return unsealed;
}

}  // namespace quorvel::platform
