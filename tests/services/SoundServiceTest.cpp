#include "services/SoundService.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test programs run with SDL's dummy audio driver: a machine without a sound device.
TEST(SoundService, OpensTheOutputOnceAndRunsSilentWithoutADevice)
{
    SoundService& service = SoundService::Instance();
    EXPECT_EQ(&service, &SoundService::Instance());
    testing::internal::CaptureStderr();
    service.StartOutput(reinterpret_cast<HWND>(0x10));
    service.StartOutput(reinterpret_cast<HWND>(0x10));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(service.IsInitialised());
    EXPECT_FALSE(service.Output().HasDevice());
    EXPECT_EQ(said.find("running silent"), said.rfind("running silent"));

    // The switch is only stored.
    service.SetEnabled(false);
    EXPECT_FALSE(service.IsEnabled());
    service.SetEnabled(true);
    EXPECT_TRUE(service.IsEnabled());
}

TEST(SoundOutput, WithoutADeviceTheFormatCannotBeSet)
{
    SoundOutput output;
    EXPECT_EQ(output.SetPrimaryFormat(2, 22050, 16), CO_E_NOTINITIALIZED);
    EXPECT_EQ(SoundOutput::Last(), &output);
}

} // namespace
