// The open and save dialogs. There is no desktop file dialog yet, so both answer as if the user
// had cancelled; callers already handle that answer.

#include <commdlg.h>

BOOL GetOpenFileNameA(LPOPENFILENAMEA)
{
    return FALSE;
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA)
{
    return FALSE;
}
