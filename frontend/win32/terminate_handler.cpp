// GCC's library ends an uncaught exception through a handler that writes the exception's type,
// demangled, to the standard error: a window program has none, and the demangler is a tenth of
// the program. Dovra's commands catch what they raise (uncaught.h), and once the window exists
// std::terminate shows what reached it first (crash_report_win32.h); before that, and in a
// transfer console, the program ends here as that handler would have ended it, by abort.
#include <cstdlib>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx
#endif
