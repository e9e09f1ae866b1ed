/*
 * Checks that the module keeps a log line only when it is started, its switch is on and the line
 * is in its own category.
 */
#include "VantrelStatsModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A second category, so that one line logged while the switch is on must be turned away by
// category alone.
QS_DEFINE_LOG_CATEGORY(LogVantrelStatsOther, Log);

TEST(VantrelStatsModule, CapturesStatsLinesOnlyWhileTheSwitchIsOnAndOnlyWhileStarted)
{
    FLogCapture Silence;
    FVantrelStatsModule Module;
    EXPECT_FALSE(Module.IsGameModule());
    EXPECT_TRUE(Module.SupportsDynamicReloading());
    EXPECT_TRUE(Module.SupportsAutomaticShutdown());
    Module.StartupModule();

    QS_LOG(LogVantrelStats, Log, "before the switch");
    Module.SetCaptureEnabled(true);
    QS_LOG(LogVantrelStats, Warning, "Damage %.1f", 12.5);
    QS_LOG(LogVantrelStatsOther, Log, "another category");
    Module.SetCaptureEnabled(false);
    QS_LOG(LogVantrelStats, Log, "after the switch");
    // Switched on again before the shut-down, so the last line can only be missing because the
    // module has stopped.
    Module.SetCaptureEnabled(true);
    Module.ShutdownModule();
    QS_LOG(LogVantrelStats, Log, "after shut-down");

    // ElementsAre fails on extra lines too. The stored text is the formatted message alone: 12.5
    // through %.1f gives "Damage 12.5".
    EXPECT_THAT(Module.CapturedLines, testing::ElementsAre("Damage 12.5"));
}
