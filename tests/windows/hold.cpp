// Holds a file open for writing, admitting other opens for reading only, as
// another run that is writing it would: argument 1 is the file, argument 2 the
// seconds to hold it. Writes "held" to standard output once the file is open.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 120;
  const HANDLE file =
      ::CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 121;
  std::puts("held");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
  ::CloseHandle(file);
  return 0;
}
