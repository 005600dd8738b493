#pragma once

// What the Windows files of the platform layer share (the POSIX ones share
// posix_layer.h).

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace scores::platform {

// The working folder of a run: its full path, wide, as the system gave it.
struct Folder::Handle {
  std::wstring path;
  bool confined = false;
};

// Text converted between a code page (CP_ACP, CP_UTF8) and UTF-16.
std::wstring Widen(std::string_view text, unsigned code_page);
std::string Narrow(std::wstring_view wide, unsigned code_page);

// The program's input/output error number for a GetLastError value.
int Win32Number(unsigned long error);

// Raises the input/output error of GetLastError's value.
[[noreturn]] void ThrowLastError();

}  // namespace scores::platform
