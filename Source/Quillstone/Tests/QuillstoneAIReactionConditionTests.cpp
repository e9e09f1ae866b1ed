// The game's reaction conditions at the edges of their rules and with the services they read missing.
#include "AI/Reactions/QuillstoneAIReactionConditions.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"

#include <gtest/gtest.h>

namespace
{
FDayTime At(uint8 Hour, uint8 Minute = 0, uint8 Second = 0) { return FDayTime{Hour, Minute, Second}; }
} // namespace

TEST(QuillstoneAIReactionConditions, TheTimeOfDayLiesStrictlyBetweenItsBoundsAlsoOverMidnight)
{
    const struct
    {
        FDayTime From, To, Now;
        bool bBetween;
    } Cases[] = {
        {At(0), At(0), At(12), false},          // the defaults hold at no time
        {At(22), At(6), At(23), true},          // over midnight, before it
        {At(22), At(6), At(5), true},           // over midnight, after it
        {At(22), At(6), At(22), false},         // both bounds are exclusive
        {At(22), At(6), At(6), false},
        {At(22), At(6), At(12), false},
        {At(8), At(17), At(8, 0, 1), true},     // a second counts
        {At(8), At(17), At(16, 59, 59), true},
        {At(8), At(17), At(17), false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(QuillstoneIsTimeBetween(Case.From, Case.To, Case.Now), Case.bBetween)
            << int32(Case.From.Hour) << " to " << int32(Case.To.Hour) << " at " << int32(Case.Now.Hour) << ":" << int32(Case.Now.Minute) << ":" << int32(Case.Now.Second);
    }
}

TEST(QuillstoneAIReactionConditions, WithoutTheAIOrTheServicesTheyReadTheKindsGiveTheirStatedAnswers)
{
    const FGameplayTag None;
    FQuillstoneAIReactionCondition_NoEnemiesNearby NoEnemies;
    EXPECT_TRUE(NoEnemies.Check(nullptr, nullptr, nullptr, nullptr, None)) << "no AI, no enemies";
    NoEnemies.bInvert = true;
    EXPECT_FALSE(NoEnemies.Check(nullptr, nullptr, nullptr, nullptr, None));
    EXPECT_FALSE(FQuillstoneAIReactionCondition_IsIntFactCheck().Check(nullptr, nullptr, nullptr, nullptr, None));
    EXPECT_FALSE(FQuillstoneAIReactionCondition_IsNight().Check(nullptr, nullptr, nullptr, nullptr, None));
    FQuillstoneAIReactionCondition_TimeIsBetween Time;
    Time.bInvert = true;
    EXPECT_FALSE(Time.Check(nullptr, nullptr, nullptr, nullptr, None)) << "no clock: false, even inverted";
    FQuillstoneAIReactionCondition_IsInstigatorInsideArea Inside;
    Inside.bInvert = true;
    EXPECT_FALSE(Inside.Check(nullptr, nullptr, nullptr, nullptr, None)) << "no instigator: false, even inverted";
    EXPECT_EQ(FQuillstoneAIReactionCondition_NoEnemiesNearby().Distance, 1000.0f);
}

namespace
{
// The AI world service runs over a quest-service double whose facts the test sets.
class QuillstoneAIFactConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
};
} // namespace

TEST_F(QuillstoneAIFactConditionTest, TheValueStandsOnTheLeftOfTheFact)
{
    ASSERT_NE(UOstraAISubsystem::Get(), nullptr);
    UFactsDB* Facts = GameInstance()->GetSubsystem<UTestQuestSystem>()->GetFactsDB();
    ASSERT_NE(Facts, nullptr);
    using enum FQuillstoneAIReactionCondition_ValueCheckType;
    const struct
    {
        FQuillstoneAIReactionCondition_ValueCheckType CheckType;
        int32 Fact;
        bool bPasses;
    } Cases[] = {
        {Greater, 2, true}, {Greater, 5, false}, {Greater, 3, false}, {GreaterEqual, 3, true}, {Less, 5, true},
        {LessEqual, 2, false}, {Equal, 3, true}, {Equal, 2, false},
    };
    FQuillstoneAIReactionCondition_IsIntFactCheck Check;
    Check.Value = 3;
    EXPECT_FALSE(Check.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "no fact named";
    Check.FactTag = TAG_OstraAI_Event_Pain;
    Check.CheckType = Greater;
    EXPECT_TRUE(Check.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag())) << "an unknown fact reads 0";
    for (const auto& Case : Cases)
    {
        Facts->FactSetInt(TAG_OstraAI_Event_Pain, Case.Fact);
        Check.CheckType = Case.CheckType;
        EXPECT_EQ(Check.Check(nullptr, nullptr, nullptr, nullptr, FGameplayTag()), Case.bPasses) << int32(Case.CheckType) << " against " << Case.Fact;
    }
}
