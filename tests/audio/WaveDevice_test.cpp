#include "audio/FakeAudioSystem.h"
#include "audio/WaveDevice.h"
#include "common/TempFolder.h"
#include "core/Profile.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(WaveDevice, SelectsByExactNameElseTheDefault)
{
    FakeAudioSystem system;
    system.inputNames = {"USB Audio", "", "Monitor", "USB Audio", "Default"};
    CWaveDevice device;
    device.SetServices(&system, nullptr);
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"  Default", -1}, // the default device, even though a device is named "Default"
        {"Default", 4},    // looked up as a name
        {"USB Audio", 0},  // two devices of that name: the lower position
        {"usb audio", -1}, // case matters
        {"Monitor", 2},
        {"", -1},          // a nameless device is never selected
        {"USB", -1},       // whole names only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device.SelectByName(true, c.name), c.expected) << c.name;
        EXPECT_EQ(device.GetDevice(), c.expected) << c.name;
    }
    system.outputNames.clear();
    EXPECT_EQ(device.SelectByName(false, "USB Audio"), -1); // no output device at all
}

TEST(WaveDevice, SelectsFromTheProfileAndListsNames)
{
    test::TempFolder folder;
    CProfile profile(folder.path() + "/profile.ini");
    FakeAudioSystem system;
    system.inputNames = {"Mic A", "", "Mic B"};
    system.outputNames = {"Out A", "Out B"};
    CWaveDevice device;
    device.SetServices(&system, &profile);
    EXPECT_EQ(device.SelectFromSettings(true), -1); // nothing stored: the default
    profile.WriteProfileString("AudioRecorder", "AudioInput", "Mic B");
    profile.WriteProfileString("AudioRecorder", "AudioOutput", "Out B");
    EXPECT_EQ(device.SelectFromSettings(true), 2);
    EXPECT_EQ(device.SelectFromSettings(false), 1);
    EXPECT_EQ(DeviceNameList(system, true), (std::vector<std::string>{"  Default", "Mic A", "Mic B"}));
    EXPECT_EQ(GetInputDeviceName(system, 1), "");
    EXPECT_EQ(GetOutputDeviceName(system, 1), "Out B");
    EXPECT_EQ(GetOutputDeviceName(system, 7), "");
}

} // namespace
} // namespace talvoro
