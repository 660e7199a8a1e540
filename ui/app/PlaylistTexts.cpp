/*
 * Looks up GUIInfo texts, loading the table on first use; status words without a text come back
 * empty.
 */
#include "ui/app/PlaylistTexts.h"

#include "ui/app/TextTable.h"

const char* PlaylistText(int key)
{
    LoadLanguageTable(kTextTableGuiInfo);
    return g_LanguageTables[kTextTableGuiInfo].Text(key);
}

const char* PlaylistStatusWord(int status)
{
    const char* word = status <= -1 && status >= -4 ? PlaylistText(1509 - status) : nullptr;
    return word ? word : "";
}
