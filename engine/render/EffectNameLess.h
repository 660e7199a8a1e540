#pragma once
// Orders effect names without regard to ASCII letter case, so that "ShadowMap.fx" and
// "shadowmap.FX" are one key.

#include <windows.h>

#include <string>

struct EffectNameLess {
    // The adaptable-function types Loki's AssocVector asks for.
    typedef std::string first_argument_type;
    typedef std::string second_argument_type;
    typedef bool result_type;

    bool operator()(const std::string& a, const std::string& b) const
    {
        return _stricmp(a.c_str(), b.c_str()) < 0;
    }
};
