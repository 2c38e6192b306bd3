#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/runtime/log.h"
#include "game/core/saves.h"
#include "game/services/game_system.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/prefs/temp_folder.h"
#include "prefs_fixture.h"

namespace {

using Modules::Saves::Saves;

constexpr int kMaxCoins = 1000000;

Ostrevan::GameSettings CrashSettings() { return zentrik_test::MakeGameSettings(4.0f, 100, 120, 140); }

// The game killed without warning while it earns coins: every change whose SetValue had returned must
// survive, and the rest of the player values with it.
class SavesCrashTest : public zentrik_test::PrefsFixture, public ::testing::WithParamInterface<int> {
protected:
    // Runs in the child; never returns. Reports each coin count whose SetValue returned on the pipe.
    [[noreturn]] static void PlayUntilKilled(const std::string& path, int report) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto store = platform::SqlitePreferenceStore::Open(path);
        platform::SetPrefs(store.get());
        Saves::ResetForTests();
        const Ostrevan::GameSettings settings = CrashSettings();
        Ostrevan::GameSystem::Instance().SetGameSettings(&settings);
        for (int coins = 1; coins <= kMaxCoins; ++coins) {
            Saves::SoftCurrency().SetValue(coins);
            if (write(report, &coins, sizeof coins) != sizeof coins) _exit(3);
        }
        for (;;) pause();
    }

    platform::testing::TempFolder folder;
    const std::string path = folder.File("prefs.sqlite");
};

TEST_P(SavesCrashTest, AKilledGameKeepsEveryReturnedChangeAndTheOtherValues) {
    const int killAfter = GetParam();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PlayUntilKilled(path, fds[1]);
    }
    close(fds[1]);

    int reported = 0;
    while (reported < killAfter) {
        pollfd waiting{fds[0], POLLIN, 0};
        // Only a guard against a hung child; a healthy one reports far sooner.
        if (poll(&waiting, 1, 20000) <= 0) break;
        int coins = 0;
        if (read(fds[0], &coins, sizeof coins) != sizeof coins) break;
        reported = coins;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended on its own, status " << status;
    ASSERT_EQ(reported, killAfter);

    engine::LogCapture log;
    auto reopened = platform::SqlitePreferenceStore::Open(path);
    EXPECT_TRUE(log.Lines().empty()) << "the file opens as it is, not as a damaged one";
    const int coins = reopened->GetInt("SoftCurrency");
    EXPECT_GE(coins, killAfter);
    EXPECT_LE(coins, kMaxCoins);
    EXPECT_EQ(reopened->GetInt("SoundSetting"), 1);

    // The same registry created over an empty store is what every other key must hold.
    const Ostrevan::GameSettings settings = CrashSettings();
    UseSettings(settings);
    Saves::SoftCurrency();
    platform::PreferenceSnapshot expected = store.Snapshot();
    platform::PreferenceSnapshot kept = reopened->Snapshot();
    ASSERT_GT(expected.size(), 30u);
    expected.erase("SoftCurrency");
    kept.erase("SoftCurrency");
    EXPECT_EQ(kept, expected);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SavesCrashTest, ::testing::Values(1, 40),
                         [](const auto& info) { return "AfterCoins" + std::to_string(info.param); });

} // namespace
