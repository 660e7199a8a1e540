// Every end-to-end test, and every program it starts, runs on the shared Xvfb desktop of this build:
// the fixture that starts it (xvfb.sh) writes the display it took to the state folder. Without that
// file DISPLAY is cleared rather than kept, so no test ever draws on the user's own desktop.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class SharedDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        const char* state = std::getenv("TM_E2E_STATE");
        std::string display;
        if (state) {
            std::ifstream file(std::string(state) + "/display");
            std::getline(file, display);
        }
        if (display.empty()) {
            std::fprintf(stderr,
                "no shared desktop named in %s/display: the end-to-end tests run through ctest, "
                "whose fixture e2e.xvfb_start starts it\n",
                state ? state : "$TM_E2E_STATE");
            unsetenv("DISPLAY");
            return;
        }
        setenv("DISPLAY", display.c_str(), 1);
    }
};

[[maybe_unused]] testing::Environment* const g_sharedDisplay
    = testing::AddGlobalTestEnvironment(new SharedDisplay);

} // namespace
