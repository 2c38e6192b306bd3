// Save and Load of one location record of 20 entries through the file store (Serializer: the format's writer,
// a temporary file, fsync, rename; the capped read and the reader), in a fresh folder under the system temp
// folder. Prints the median, p99 and worst of each over the runs (--runs=N, default 2000), and the same for the
// format's writer and reader alone, in memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/logged_errors.h"
#include "bench/percentile.h"
#include "engine/runtime/application.h"
#include "game/core/serializer.h"
#include "platform/saves/nrbf.h"

int main(int argc, char** argv) {
    bench::LoggedErrors errors;
    int runs = 2000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    }
    std::string folder = (std::filesystem::temp_directory_path() / "zentrik_saves_bench_XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot create a temp folder\n");
        return 1;
    }
    engine::Application::SetPersistentDataPath(folder);

    Zentrik::LocationSaveData record{"bench_location", platform::EntityList{}, 0};
    for (int i = 0; i < 20; ++i) record.Data->Add({i / 3, i % 3 + 1, i % 4});

    using Clock = std::chrono::steady_clock;
    std::vector<double> saveUs, loadUs, encodeUs, decodeUs;
    int wrong = 0;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        const bool saved = Modules::Saves::Serializer::Save("bench_location", record);
        const auto t1 = Clock::now();
        const auto loaded = Modules::Saves::Serializer::Load("bench_location");
        const auto t2 = Clock::now();
        if (!saved || loaded != record) ++wrong;
        saveUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        loadUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        // The format alone, in memory: what is left of a save once the file system's part is taken away.
        const auto t3 = Clock::now();
        const auto bytes = platform::nrbf::WriteLocationRecord(record, platform::nrbf::kGameLibrary);
        const auto t4 = Clock::now();
        const auto read = platform::nrbf::ReadLocationRecord(*bytes);
        const auto t5 = Clock::now();
        if (read.record != record) ++wrong;
        encodeUs.push_back(std::chrono::duration<double, std::micro>(t4 - t3).count());
        decodeUs.push_back(std::chrono::duration<double, std::micro>(t5 - t4).count());
    }
    std::filesystem::remove_all(folder);
    std::printf("saves runs=%d entries=20 file=%s\n", runs, folder.c_str());
    std::printf("save_us median=%.1f p99=%.1f worst=%.1f\n", bench::Percentile(saveUs, 0.5),
                bench::Percentile(saveUs, 0.99), bench::Percentile(saveUs, 1.0));
    std::printf("load_us median=%.1f p99=%.1f worst=%.1f\n", bench::Percentile(loadUs, 0.5),
                bench::Percentile(loadUs, 0.99), bench::Percentile(loadUs, 1.0));
    std::printf("encode_us median=%.1f p99=%.1f worst=%.1f\n", bench::Percentile(encodeUs, 0.5),
                bench::Percentile(encodeUs, 0.99), bench::Percentile(encodeUs, 1.0));
    std::printf("decode_us median=%.1f p99=%.1f worst=%.1f\n", bench::Percentile(decodeUs, 0.5),
                bench::Percentile(decodeUs, 0.99), bench::Percentile(decodeUs, 1.0));
    if (wrong != 0) std::fprintf(stderr, "error: %d runs did not load what they saved\n", wrong);
    return errors.ExitCode(wrong == 0 ? 0 : 1);
}
