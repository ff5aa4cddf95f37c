// Windows module entry: no per-thread notifications, nothing else at load.
#if defined(_WIN32)
#include <windows.h>

BOOL WINAPI
DllMain (HINSTANCE module, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH)
    ::DisableThreadLibraryCalls (module);
  return TRUE;
}
#endif
