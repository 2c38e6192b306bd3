// Picture sizes read from PNG headers, and the fitter that keeps a rectangle at a ratio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/assets/image_size.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"

namespace {

// A folder of picture headers: a PNG's first 24 bytes are all the reader needs.
class ImageFiles : public ::testing::Test {
protected:
    // Clearing the folder before creating it matters as well as in TearDown: files left by a run
    // that ended early would otherwise still be there, and missing.png has to be absent.
    void SetUp() override {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the line-ending bytes inside the PNG signature from being translated
        // on platforms that do so.
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    static std::string Png(unsigned width, unsigned height) {
        // The length 16 is passed because the literal contains zero bytes, at which a plain C
        // string would end. It covers the 8-byte signature, the 4-byte chunk length and the 4-byte
        // chunk type.
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Both sizes are written as four bytes, highest first: 300 becomes 00 00 01 2C.
        for (unsigned value : {width, height})
            for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        return bytes + std::string("\x08\x06\0\0\0", 5);
    }
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zentrik_image_size_test";
};

TEST_F(ImageFiles, TheSizeComesFromThePngHeaderAndAnythingElseIsRefusedNamingTheFile) {
    Write("wide.png", Png(300, 150));
    // 70000 does not fit in 16 bits, so a reader that used only the low two bytes would report
    // 4464.
    Write("big.png", Png(70000, 2));
    Write("text.png", "not a picture at all, but long enough");
    // Twenty bytes hold the signature, the chunk start and the width, but stop just before the
    // height.
    Write("cut.png", Png(300, 150).substr(0, 20));
    Write("empty.png", Png(0, 150));
    std::string error;
    auto size = engine::ReadImageSize(root.string(), "wide.png", error);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 300);
    EXPECT_EQ(size->height, 150);
    size = engine::ReadImageSize(root.string(), "big.png", error);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 70000);
    for (const char* bad : {"text.png", "cut.png", "empty.png", "missing.png", "../wide.png"}) {
        error.clear();
        EXPECT_FALSE(engine::ReadImageSize(root.string(), bad, error)) << bad;
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is looked
        // for; "../wide.png" is looked for as "wide.png".
        EXPECT_NE(error.find(std::string(bad).substr(std::string(bad).rfind('/') + 1)), std::string::npos) << error;
    }
}

TEST(AspectRatioFitterTest, OneSideFollowsTheOtherAndAStretchedOrBadRatioChangesNothing) {
    engine::World world;
    auto* object = world.CreateGameObject("Picture");
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {200.0f, 50.0f};
    auto* fitter = object->AddComponent<engine::AspectRatioFitter>();
    fitter->aspectRatio = 2.0f;
    world.Step(0.01f);
    EXPECT_EQ(rect->sizeDelta, (engine::Vector2{200.0f, 50.0f})) << "no mode";
    fitter->aspectMode = engine::AspectMode::WidthControlsHeight;
    world.Step(0.01f);
    EXPECT_EQ(rect->sizeDelta, (engine::Vector2{200.0f, 100.0f}));
    fitter->aspectMode = engine::AspectMode::HeightControlsWidth;
    fitter->aspectRatio = 0.5f;
    world.Step(0.01f);
    EXPECT_EQ(rect->sizeDelta, (engine::Vector2{50.0f, 100.0f}));
    // The rectangle is still 50 by 100 from the step above, and each bad ratio must leave it so.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fitter->aspectRatio = bad;
        world.Step(0.01f);
        EXPECT_EQ(rect->sizeDelta, (engine::Vector2{50.0f, 100.0f})) << bad;
    }
    // Width would become 100 * 4 = 400 if the fitter still acted, so an unchanged 50 shows that
    // the stretched anchors stop it.
    fitter->aspectRatio = 4.0f;
    rect->anchorMax = {1.0f, 1.0f};
    world.Step(0.01f);
    EXPECT_EQ(rect->sizeDelta, (engine::Vector2{50.0f, 100.0f})) << "stretched";
}

} // namespace
