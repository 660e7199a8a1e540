#include "ui/app/TextTable.h"

// PLACEHOLDER until the text tables exist.

bool LoadLanguageTable(int)
{
    return false;
}
