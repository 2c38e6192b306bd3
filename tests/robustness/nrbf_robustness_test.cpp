// Hostile location files: every truncation of the reference files, seeded byte flips and hand-built huge lengths
// load as none with a reason (and through Serializer with one log line), never crash (this suite runs under
// ASan and UBSan in CI) and allocate at most a small multiple of the file's size while reading.
//
// This program replaces the global allocator to count live bytes, so it is a program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "game/core/serializer.h"
#include "platform/saves/nrbf.h"
#include "tests/platform/prefs/temp_folder.h"
#include "tests/platform/saves/location_files.h"

namespace {

std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

void* Allocate(std::size_t size) {
    // The size is kept before the block so that delete can count it back.
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) throw std::bad_alloc();
    *block = size;
    const long long live = gLive += static_cast<long long>(size);
    long long peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void Release(void* pointer) {
    if (pointer == nullptr) return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    gLive -= static_cast<long long>(*block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace platform {
namespace {

using testing::Bytes;

// Reads `bytes` and returns the most bytes live at once during the read, above what was live before.
long long PeakWhileReading(const std::string& bytes, nrbf::ReadResult& result) {
    const long long before = gLive.load();
    gPeak = before;
    result = nrbf::ReadLocationRecord(bytes);
    return gPeak.load() - before;
}

// What reading any file may take: a small multiple of its size, plus the fixed cost of a few class layouts.
long long AllowedBytes(size_t fileBytes) { return 32 * static_cast<long long>(fileBytes) + 16 * 1024; }

TEST(NrbfRobustness, EveryTruncationOfEveryReferenceFileIsNoRecordWithOneLine) {
    testing::TempFolder folder;
    const std::string previous = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(folder.Path().string());
    for (const auto& file : testing::ReferenceFiles()) {
        const std::string bytes = testing::ReadBytes(testing::ReferencePath(file, ".dat"));
        ASSERT_FALSE(bytes.empty());
        // The message ends at its first end record; past it, a cut leaves the record whole.
        const auto record = nrbf::ReadLocationRecord(bytes).record;
        ASSERT_TRUE(record);
        const size_t message = nrbf::WriteLocationRecord(*record, testing::LibraryOf(file)).value().size();
        for (size_t length = 0; length < bytes.size(); ++length) {
            const std::string cut = bytes.substr(0, length);
            nrbf::ReadResult read;
            const long long peak = PeakWhileReading(cut, read);
            EXPECT_LE(peak, AllowedBytes(cut.size())) << file.name << " cut at " << length;
            if (length < message) {
                EXPECT_FALSE(read.record) << file.name << " cut at " << length;
                EXPECT_FALSE(read.error.empty()) << file.name << " cut at " << length;
            } else {
                EXPECT_EQ(read.record, record) << file.name << " cut at " << length;
            }
        }
        // Through the file store: one line for every cut file.
        for (size_t length = 0; length < message; ++length) {
            std::ofstream(folder.File("cut.dat"), std::ios::binary) << bytes.substr(0, length);
            engine::LogCapture log;
            EXPECT_FALSE(Modules::Saves::Serializer::Load("cut")) << file.name << " cut at " << length;
            EXPECT_EQ(log.Lines().size(), 1u) << file.name << " cut at " << length;
        }
    }
    engine::Application::SetPersistentDataPath(previous);
}

TEST(NrbfRobustness, SeededByteFlipsNeverCrashNorAllocateMuch) {
    std::mt19937 random(20261230);
    int loaded = 0, refused = 0;
    for (const auto& file : testing::ReferenceFiles()) {
        const std::string bytes = testing::ReadBytes(testing::ReferencePath(file, ".dat"));
        for (int round = 0; round < 3000; ++round) {
            std::string damaged = bytes;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
            }
            nrbf::ReadResult read;
            const long long peak = PeakWhileReading(damaged, read);
            EXPECT_LE(peak, AllowedBytes(damaged.size())) << file.name << " round " << round;
            if (read.record) {
                ++loaded;
            } else {
                ++refused;
                EXPECT_FALSE(read.error.empty());
            }
        }
    }
    // Flips in values give other records; flips in the structure give none. Both happened.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

constexpr std::int32_t kHuge = 0x7FFFFFFF;

// A file of our writer for one entry, with a piece swapped for a hostile one.
std::string OneEntryWith(std::string_view find, std::string_view replace) {
    std::string bytes =
        nrbf::WriteLocationRecord(LocationRecord{"a", EntityList{{EntityRecord{1, 2, 3}}, 4, 1}, 0}, nrbf::kGameLibrary)
            .value();
    const size_t at = bytes.find(find);
    EXPECT_NE(at, std::string::npos);
    return bytes.replace(at, find.size(), replace);
}

TEST(NrbfRobustness, HugeDeclaredLengthsAreRefusedWithoutAllocating) {
    const std::string arrayOf4 = Bytes{}.U8(0x07).I32(5).U8(0).I32(1).I32(4).data;
    const std::string sizeAndVersion = Bytes{}.U8(0x09).I32(5).I32(1).I32(1).data;
    const std::string nullRun = Bytes{}.U8(0x0D).U8(3).data;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"string of 2^31-1 bytes",
         OneEntryWith(Bytes{}.U8(0x06).I32(3).Str("a").data,
                      Bytes{}.U8(0x06).I32(3).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).data)},
        {"string length over 2^32",
         OneEntryWith(Bytes{}.U8(0x06).I32(3).Str("a").data,
                      Bytes{}.U8(0x06).I32(3).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).data)},
        {"member count 2^31-1", OneEntryWith(Bytes{}.Str("Zentrik.LocationSaveData").I32(3).data,
                                             Bytes{}.Str("Zentrik.LocationSaveData").I32(kHuge).data)},
        {"negative member count", OneEntryWith(Bytes{}.Str("Zentrik.LocationSaveData").I32(3).data,
                                               Bytes{}.Str("Zentrik.LocationSaveData").I32(-3).data)},
        {"array of 2^31-1 with the count at its length",
         OneEntryWith(sizeAndVersion, Bytes{}.U8(0x09).I32(5).I32(kHuge).I32(1).data)},
        {"null run near 2^31 past a short array", OneEntryWith(nullRun, Bytes{}.U8(0x0E).I32(kHuge).data)},
        {"negative null run", OneEntryWith(nullRun, Bytes{}.U8(0x0E).I32(-2).data)},
        {"negative array length", OneEntryWith(arrayOf4, Bytes{}.U8(0x07).I32(5).U8(0).I32(1).I32(-4).data)},
        {"larger than the cap", std::string(nrbf::kMaxFileBytes + 1, '\0')},
    };
    for (const Case& c : cases) {
        nrbf::ReadResult read;
        const long long peak = PeakWhileReading(c.bytes, read);
        EXPECT_FALSE(read.record) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
        EXPECT_LE(peak, AllowedBytes(std::min(c.bytes.size(), size_t{4096}))) << c.what;
    }

    // An array of 2^31-1 slots and a count of 2^31-1 in one long null run: refused, and nothing sized by it.
    std::string wholeRun = OneEntryWith(sizeAndVersion, Bytes{}.U8(0x09).I32(5).I32(kHuge).I32(1).data);
    wholeRun = wholeRun.replace(wholeRun.find(arrayOf4), arrayOf4.size(),
                                Bytes{}.U8(0x07).I32(5).U8(0).I32(1).I32(kHuge).data);
    wholeRun = wholeRun.replace(wholeRun.find(Bytes{}.U8(0x09).I32(6).U8(0x0D).U8(3).data), 7,
                                Bytes{}.U8(0x0E).I32(kHuge).data);
    nrbf::ReadResult read;
    EXPECT_LE(PeakWhileReading(wholeRun, read), AllowedBytes(wholeRun.size()));
    EXPECT_FALSE(read.record);

    // A capacity of 2^31-1 with one entry is a real list: it loads, without an array of that length.
    std::string bigCapacity = OneEntryWith(arrayOf4, Bytes{}.U8(0x07).I32(5).U8(0).I32(1).I32(kHuge).data);
    bigCapacity = bigCapacity.replace(bigCapacity.find(nullRun), nullRun.size(), Bytes{}.U8(0x0E).I32(kHuge - 1).data);
    EXPECT_LE(PeakWhileReading(bigCapacity, read), AllowedBytes(bigCapacity.size()));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->Data->capacity, kHuge);
    EXPECT_EQ(read.record->Data->items.size(), 1u);
}

TEST(NrbfRobustness, DeeplyNestedInlineObjectsAreRefused) {
    // The root's Id as an inline object whose only member is an inline object, and so on, 100 deep.
    Bytes b;
    b.Header().U8(0x0C).I32(2).Str("L");
    b.U8(0x05).I32(1).Str("Zentrik.LocationSaveData").I32(3).Str("Id").Str("Data").Str("cost");
    b.U8(2).U8(2).U8(0).U8(8).I32(2);
    for (int depth = 0; depth < 100; ++depth) b.U8(0x05).I32(100 + depth).Str("N").I32(1).Str("n").U8(2).I32(2);
    b.U8(0x0A);
    nrbf::ReadResult read;
    EXPECT_LE(PeakWhileReading(b.data, read), AllowedBytes(b.data.size()));
    EXPECT_FALSE(read.record);
    EXPECT_NE(read.error.find("nested"), std::string::npos) << read.error;
}

} // namespace
} // namespace platform
