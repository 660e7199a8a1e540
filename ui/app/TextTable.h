#pragma once
// The numbered text tables of the "Language" pack, one per kind.
//
// PLACEHOLDER until the text tables exist: only the load the saver application calls.

// Table kinds.
constexpr int kTextTableGuiInfo = 4;

// Loads the table of one kind once; false when it could not be loaded.
bool LoadLanguageTable(int kind);
