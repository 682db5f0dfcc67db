// The first opening of the sound output in its own process (see CMakeLists.txt: once with the dummy driver,
// once with a driver that finds no device): either way the game runs silent, says so once, and mixes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

TEST(AudioDevice, WithoutASoundDeviceTheGameRunsSilentSaysSoOnceAndStillMixes) {
    Log::SetQuiet(true);
    std::vector<std::string> lines;
    const int hook = Log::AddHook(
        [&](std::string_view message, std::string_view, LogType) { lines.emplace_back(message); });
    Engine services;
    AudioSystem& audio = AudioSystem::Get();
    ASSERT_FALSE(audio.opened());
    EXPECT_TRUE(audio.Open());
    EXPECT_TRUE(audio.Open());  // once is enough
    EXPECT_TRUE(audio.opened());
    EXPECT_FALSE(audio.audible());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the game runs silent"), std::string::npos) << lines[0];

    // Clips still decode and the mix still runs.
    const auto track = AudioClip::Load(std::string(RUSHLANE_ASSET_DIR) + "/audio/reward.ogg");
    ASSERT_NE(track, nullptr);
    AudioSource& source = GameObject::Create("source").AddComponent<AudioSource>();
    source.PlayOneShot(track);
    Loop::Run(10, 1.0f / 60.0f);
    EXPECT_GT(audio.LevelDb("Master"), -40.0f);
    Loop::Reset();
    audio.Close();
    EXPECT_FALSE(audio.opened());
    Log::RemoveHook(hook);
}

}  // namespace
}  // namespace engine
