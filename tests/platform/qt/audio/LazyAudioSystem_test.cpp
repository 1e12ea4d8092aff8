// The sound devices loaded from the program's sound module when first used.
// (The module's devices on a private sound server: QtAudioSystem_test.cpp.)
#include "common/TempFolder.h"
#include "platform/LazyAudioSystem.h"
#include "platform/qt/QtUiBridge.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace talvoro {
namespace {

struct NoEvents : AudioDeviceEvents {
    void OnInputBuffer(int, unsigned) override {}
    void OnOutputDone(int) override {}
    void OnDeviceError(int) override {}
};

bool Mapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(path) != std::string::npos;
}

// Runs the event loop until the condition holds (false when it never does).
template <class Cond>
bool LoopUntil(Cond cond)
{
    return QTest::qWaitFor(cond, 30000);
}

// A module that does not load: no devices, every open fails with "no such
// device", posted calls still run on the UI thread in order, and the reason is
// noted on stderr once.
TEST(LazyAudioSystem, WithoutItsModuleHasNoDevicesAndOpensFail)
{
    test::TempFolder folder;
    const std::string notALibrary = folder.file("text.so");
    folder.write("text.so", "not a library\n");
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {{folder.file("none/") + kAudioModuleFile, "No such file"},
                          {notALibrary, notALibrary},
                          {"", "no library named"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        std::vector<int> ran;
        {
            QtUiBridge bridge;
            LazyAudioSystem system(c.path, bridge);
            NoEvents events;
            system.Post([&] { ran.push_back(1); });
            EXPECT_TRUE(system.InputDeviceNames().empty());
            EXPECT_TRUE(system.OutputDeviceNames().empty());
            EXPECT_FALSE(system.IsFormatSupported(true, kDefaultDevice, WaveFormat{}));
            std::unique_ptr<AudioInput> input;
            std::unique_ptr<AudioOutput> output;
            EXPECT_EQ(system.OpenInput(kDefaultDevice, WaveFormat{}, events, input), kDeviceBadId);
            EXPECT_EQ(system.OpenOutput(0, WaveFormat{}, events, output), kDeviceBadId);
            EXPECT_EQ(input, nullptr);
            EXPECT_EQ(output, nullptr);
            system.Post([&] {
                ran.push_back(2);
                system.Post([&] { ran.push_back(3); });
            });
            EXPECT_TRUE(ran.empty()) << "a posted call ran inside the call that posted it";
            EXPECT_TRUE(LoopUntil([&] { return ran.size() == 3; }));
            EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

            system.Post([&] { ran.push_back(4); });
            system.DeliverPending();
            EXPECT_EQ(ran.back(), 4);
            system.Post([&] { ran.push_back(5); }); // the system goes before it runs
        }
        QTest::qWait(50);
        EXPECT_EQ(ran.back(), 4) << "a call posted to a destroyed system ran";
        const std::string noted = testing::internal::GetCapturedStderr();
        EXPECT_NE(noted.find("no sound devices: "), std::string::npos) << noted;
        EXPECT_NE(noted.find(c.reason), std::string::npos) << noted;
        EXPECT_EQ(noted.find("no sound devices: "), noted.rfind("no sound devices: ")) << "noted more than once";
    }
}

// The module is loaded by the first device call on the UI thread, not before:
// not by posting a call, not by a call from another thread. In a process of
// its own with no sound server, since Qt Multimedia connects once per process.
TEST(LazyAudioSystem, LoadsItsModuleAtTheFirstDeviceCallOnTheUiThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempFolder folder;
    const std::string module = folder.file(kAudioModuleFile);
    std::filesystem::copy_file(TALVORO_AUDIO_MODULE, module);
    const std::string server = "unix:" + folder.file("no-server");
    auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    };
    EXPECT_EXIT(
        {
            ::setenv("PULSE_SERVER", server.c_str(), 1);
            QtUiBridge bridge;
            LazyAudioSystem system(module, bridge);
            bool posted = false;
            system.Post([&] { posted = true; });
            if (!LoopUntil([&] { return posted; }))
                fail("a call posted before the module loaded never ran");
            std::thread([&] { (void)system.InputDeviceNames(); }).join();
            if (Mapped(module))
                fail("loaded by a call before the first device call on the UI thread");
            (void)system.OutputDeviceNames();
            if (!Mapped(module))
                fail("not loaded by the first device call");
            NoEvents events;
            std::unique_ptr<AudioInput> input;
            if (system.OpenInput(kDefaultDevice, WaveFormat{}, events, input) != kDeviceBadId)
                fail("an input opened with no sound server");
            posted = false;
            system.Post([&] { posted = true; });
            if (!LoopUntil([&] { return posted; }))
                fail("a call posted to the module's devices never ran");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace talvoro
