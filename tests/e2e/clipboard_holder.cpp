// Test helper: opens the clipboard and keeps it open until its standard input is
// closed, so another program meets a clipboard that cannot be opened.

#include <windows.h>

int wmain() {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  const bool held = OpenClipboard(owner) != FALSE;
  const char* answer = held ? "held\r\n" : "failed\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), answer, held ? 6 : 8, &written, nullptr);
  char byte = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
  }
  if (held) CloseClipboard();
  return held ? 0 : 1;
}
