#pragma once
// Connects the settings record to what its defaults need from the rest of the program: the screen
// size, the fish catalogue's current tank and the data folder.

void ConnectSettingsSources();
