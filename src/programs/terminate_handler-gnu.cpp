// The C++ runtime's default handler for a run that must terminate, in the
// program, which carries the runtime in itself. The run puts its own handler
// in place before anything else (PrepareProcess); the runtime's default one,
// which names the exception's type, would bring the runtime's whole name
// demangler into the program: 56 KB and 220 relocations that the loader
// applies at every start of every command. This one just ends the run.

#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
