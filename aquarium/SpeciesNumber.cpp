/*
 * Parses the decimal digits after the first two stem characters of a model file name into a
 * species number, and builds the model path back from one.
 */
#include "aquarium/SpeciesNumber.h"

#include "engine/io/PathStrings.h"

#include <climits>

int SpeciesNumberFromName(const std::string& name)
{
    // The file name: after the last folder separator of either kind.
    const size_t slash = name.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string stem = GetStem(file.c_str());
    // A stem of two characters or fewer has no digits after the prefix: "KQ" gives 0.
    if (stem.size() <= 2)
        return 0;
    long long number = 0;
    for (size_t i = 2; i < stem.size(); ++i) {
        const char c = stem[i];
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
        // Checked after each digit; long long holds INT_MAX × 10 + 9, so the test itself cannot
        // overflow.
        if (number > INT_MAX)
            return 0;
    }
    return static_cast<int>(number);
}

std::string SpeciesModelPath(int number)
{
    return "fish\\KQ" + std::to_string(number) + ".kmf";
}
