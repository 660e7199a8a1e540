#pragma once
// The species number of a fish model: the digits after the two-letter prefix of its file name
// ("fish\KQ1203.kmf" is species 1203). Its thousands digit is the first stage of the species cycle
// it swims in, its hundreds digit the last.

#include <string>

// The name's stem (file name without folder and extension) after its first two characters, read
// as a decimal number; 0 when that is not a number (empty, other characters, too large).
int SpeciesNumberFromName(const std::string& name);
// "fish\KQ" + number + ".kmf".
std::string SpeciesModelPath(int number);
