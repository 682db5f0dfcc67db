// One save write (the record's text to the preference store, then atomically to Save.json) beside a raw
// write-and-rename of the same bytes, and the parts in between. The ratio tells what safety and the second
// store cost per trigger.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "game/core/Save.h"
#include "game/core/SaveText.h"

namespace {

// A record as a player has it after some weeks: every car, all tasks, half the pass collected.
void FillRecord() {
    game::Save_json& s = game::Save::save;
    s.newGame = s.rules = true;
    s.coint = 123456;
    s.totalDisnace = 2500000;
    s.dateTimeReward = "7/4/2024 9:05:00 PM";
    for (int id = 0; id < 13; ++id)
        s.cars.push_back(game::Car{id,
                                   id * 15000,
                                   100 * id,
                                   300 + 800 * id,
                                   {20.5f, 22, 25, 30, 25},
                                   {1, 2, 3, 4, 0},
                                   0.25f,
                                   0.58f});
    s.task.assign(8, game::TaskSave{3, 45678});
    for (int i = 0; i < 25; ++i) s.passRewardFree[static_cast<size_t>(i)] = true;
}

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto dir =
            std::filesystem::temp_directory_path() / ("rushlane-bench-save-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Log::SetQuiet(true);
        engine::Storage::SetDataFolder(dir);
        engine::Prefs::Reload();
        FillRecord();
        return dir;
    }();
    return folder;
}

void BM_SaveWriteBothStores(benchmark::State& state) {
    Folder();
    for (auto _ : state) game::Save::Write();
    state.SetLabel(std::to_string(game::SaveText::Write(game::Save::save).size()) + " bytes");
}
BENCHMARK(BM_SaveWriteBothStores)->UseRealTime();

void BM_SaveTextOnly(benchmark::State& state) {
    Folder();
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveText::Write(game::Save::save));
}
BENCHMARK(BM_SaveTextOnly);

void BM_WriteTextAtomic(benchmark::State& state) {
    const std::string text = game::SaveText::Write(game::Save::save);
    const auto path = Folder() / "atomic.json";
    for (auto _ : state) benchmark::DoNotOptimize(engine::Storage::WriteTextAtomic(path, text));
}
BENCHMARK(BM_WriteTextAtomic)->UseRealTime();

// The baseline: write the bytes to a temporary file and rename it over the target, no sync.
void BM_RawWriteAndRename(benchmark::State& state) {
    const std::string text = game::SaveText::Write(game::Save::save);
    const std::string path = (Folder() / "raw.json").string();
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        FILE* f = std::fopen(temp.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(temp.c_str(), path.c_str());
    }
}
BENCHMARK(BM_RawWriteAndRename)->UseRealTime();

// The same with fsync before the rename, as a durable write needs.
void BM_RawWriteSyncAndRename(benchmark::State& state) {
    const std::string text = game::SaveText::Write(game::Save::save);
    const std::string path = (Folder() / "rawsync.json").string();
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::fsync(fd);
        ::close(fd);
        std::rename(temp.c_str(), path.c_str());
    }
}
BENCHMARK(BM_RawWriteSyncAndRename)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
