#pragma once
// Shell folders. The documents folder is XDG_DOCUMENTS_DIR of the user's user-dirs.dirs (absolute
// values only), else ~/Documents, else the home folder, handed out with "\" separators and no
// trailing separator. The same function is the export "SHGetFolderPathA" of the built-in module
// "SHFolder.dll".

#include "windef.h"
#include "winerror.h"

#define CSIDL_PERSONAL 0x0005

// path must hold MAX_PATH characters. E_INVALIDARG for a folder other than CSIDL_PERSONAL; E_FAIL
// when no folder can be found or it does not fit.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
