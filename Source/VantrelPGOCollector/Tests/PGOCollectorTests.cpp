/*
 * Checks that a game instance's subsystem lookup answers null for the collector.
 */
#include "VantrelPGOCollectorSubsystem.h"
#include "EngineTestFixture.h"

TEST_F(FEngineTest, ThePGOCollectorNeverExists) { EXPECT_EQ(GameInstance()->GetSubsystem<UVantrelPGOCollectorSubsystem>(), nullptr); }
