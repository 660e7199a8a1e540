// COM's per-thread start count. Nothing in the layer needs an apartment: the count only answers
// S_OK or S_FALSE as COM does, so callers that pair their calls behave as on Windows.

#include <objbase.h>

namespace {

thread_local int t_comStarts = 0;

} // namespace

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    return t_comStarts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_comStarts > 0)
        --t_comStarts;
}
