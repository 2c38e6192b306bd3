/*
 * Sets the application's state through its static functions, reads it back, and checks that a
 * reset restores the defaults.
 */
#include <gtest/gtest.h>

#include "engine/runtime/application.h"

using namespace engine;

namespace {

// The state belongs to the whole process and not to a fixture object, so it is reset after each
// test, even a failed one. Otherwise overrides such as the quit flag would reach later tests.
class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { Application::ResetForTests(); }
};

TEST_F(ApplicationTest, TestsCanOverrideTheStateAndResetIt) {
    EXPECT_EQ(Application::version(), ZENTRIK_VERSION);
    EXPECT_EQ(Application::kDevelopmentBuild, ZENTRIK_DEVELOPMENT == 1);
    Application::SetVersionForTests("2.0.0");
    Application::SetPersistentDataPath("/tmp/zentrik-test");
    Application::SetAssetsPath("/tmp/zentrik-assets");
    Application::SetTargetFrameRate(300);
    Application::Quit();
    EXPECT_EQ(Application::version(), "2.0.0");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/zentrik-test");
    EXPECT_EQ(Application::assetsPath(), "/tmp/zentrik-assets");
    EXPECT_EQ(Application::targetFrameRate(), 300);
    EXPECT_TRUE(Application::isQuitting());

    Application::SetVersionForTests("");
    EXPECT_EQ(Application::version(), ZENTRIK_VERSION);
    // The values set above differ from these defaults, so each check shows a real change.
    Application::ResetForTests();
    EXPECT_EQ(Application::assetsPath(), "assets");
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_NE(Application::persistentDataPath().find("zentrik"), std::string::npos);
}

} // namespace
