/*
 * Puts gameplay tags on the player's pawn, ticks a test world and checks what the post-process
 * subsystem makes of them. A watched tag has its look loaded and shown after the next tick; taking
 * the tag away broadcasts a blend-out, and the look stays registered until its fades end and a
 * removal is broadcast. Fade-out tags move shown looks into a cache and hold new ones back until
 * the last such tag leaves. Results are read from the subsystem's maps, the material parameter
 * collection, the player's computed view and the recorded events.
 */
#include "Content/ContentLoader.h"
#include "Core/ConfigCache.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneView.h"
#include "PostProcessSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelPostProcessConfig.h"
#include "VantrelPostProcessSettings.h"
#include "VantrelUtilTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Four tags have looks here, and PP_Missing stands for the one that cannot be loaded.
// Player.IsHuman is listed for videos alone, so it must not bring up a look. The last test asserts
// these entries and their number, so a change here has to be made there too.
const char* const PostProcessConfig = R"ini(
[/Script/VantrelUtil.VantrelPostProcessSettings]
+PostProcessesForPlayerTags=((TagName="Player.IsVampire"),"/Game/PostProcess/PP_Vampire.PP_Vampire")
+PostProcessesForPlayerTags=((TagName="Character.State.Vanished"),"/Game/PostProcess/PP_Vanish.PP_Vanish")
+PostProcessesForPlayerTags=((TagName="Character.State.Stun"),"/Game/PostProcess/PP_Stun.PP_Stun")
+PostProcessesForPlayerTags=((TagName="Player.IsInteracting"),"/Game/PostProcess/PP_Missing.PP_Missing")
+PlayVideoPostProcesses=(TagName="Player.IsHuman")
+FadeOutPostProcessesTags=(TagName="Character.State.IsInCinematic")
+FadeOutPostProcessesTags=(TagName="Character.State.Dead")
)ini";

class PostProcessTest : public FUtilEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override { return {{"Game", PostProcessConfig}}; }

    void SetUp() override
    {
        // The settings are read into their class default once per process: read them again for this test's text.
        FConfigCache::Get().SetFileText("Game", PostProcessConfig);
        // This has to come after the new text is in the cache, since it reads the section from
        // there into the class default that the whole process shares.
        GetMutableDefault<UVantrelPostProcessSettings>()->LoadConfig();
        FUtilEngineTest::SetUp();
        // The subsystem belongs to the world, so it can be fetched only once the base SetUp has
        // run.
        Subsystem = World()->GetSubsystem<UPostProcessSubsystem>();
        ASSERT_NE(Subsystem, nullptr);
        // Both handlers write to one list, so tests can check the order of events across tags.
        // Comparing the whole list also catches a broadcast that comes twice.
        Subsystem->OnPostProcessBlendOutStarted.AddLambda([this](FGameplayTag Tag) { Events.push_back("BlendOut " + Tag.ToString()); });
        Subsystem->OnPostProcessRemoved.AddLambda([this](FGameplayTag Tag) { Events.push_back("Removed " + Tag.ToString()); });
        Loop.Tick(); // the world has a frame time from now on
    }

    // Stays true during a fade-out: a look leaves this map when its removal is complete, not when
    // its tag goes.
    bool IsShown(const FGameplayTag& Tag) const { return Subsystem->GetPostProcessConfigs().count(Tag) != 0; }
    bool IsCached(const FGameplayTag& Tag) const { return Subsystem->GetCachedFadedOutPostProcesses().count(Tag) != 0; }
    // Reads the value as this world holds it, which is where the running fades can be observed.
    float Scalar(const char* Name) const
    {
        auto* Collection = FContentLoader::LoadObject<UMaterialParameterCollection>(FSoftObjectPath("/Game/PostProcess/MPC_Looks"));
        return UKismetMaterialLibrary::GetScalarParameterValue(World(), Collection, FName(Name));
    }
    // What the player's view shows this frame.
    FPostProcessSettings ViewSettings() const
    {
        // The settings are returned by value, so they outlive this local family. Without a view
        // the result is a default-constructed settings object, which a test would see as
        // unexpected numbers rather than a crash.
        FSceneViewFamily Family;
        FVector Location;
        FRotator Rotation;
        FSceneView* View = GameInstance()->GetFirstGamePlayer()->CalcSceneView(&Family, Location, Rotation, nullptr);
        return View ? View->FinalPostProcessSettings : FPostProcessSettings();
    }
    void TickSeconds(double Seconds) { Loop.TickSeconds(Seconds); }

    UPostProcessSubsystem* Subsystem = nullptr;
    std::vector<FString> Events;
};
} // namespace

// Follows one look through its whole life. The view's vignette is 0.4 without the look and 1.0 at
// full weight, so the weight can be checked a second time through the blended result.
TEST_F(PostProcessTest, ATagOnThePlayerShowsItsLookFadingInAndItsRemovalFadesItOutAndForgetsIt)
{
    EXPECT_FLOAT_EQ(ViewSettings().VignetteIntensity, 0.4f);
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_FALSE(IsShown(TAG_Player_IsVampire)); // the look loads first
    Loop.Tick();
    ASSERT_TRUE(IsShown(TAG_Player_IsVampire));
    // One frame of 1/60 s in a fade of 0.5 s gives about 0.03: above zero shows that the fade has
    // started, below 0.1 that it did not jump.
    EXPECT_GT(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 0.0f);
    EXPECT_LT(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 0.1f);
    EXPECT_GT(Scalar("Time"), 3.0f); // started at StartTime, then advanced by the frame
    TickSeconds(0.5);
    EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 1.0f);
    EXPECT_FLOAT_EQ(Scalar("Vampire"), 1.0f);
    EXPECT_FALSE(Subsystem->IsWeightFadeRunning(TAG_Player_IsVampire));
    EXPECT_FALSE(Subsystem->IsMaterialFadeRunning(TAG_Player_IsVampire));
    EXPECT_FLOAT_EQ(ViewSettings().VignetteIntensity, 1.0f);

    PlayerAbilities().RemoveLooseGameplayTag(TAG_Player_IsVampire);
    // The blend-out is broadcast within the tag removal itself, before any tick.
    EXPECT_EQ(Events, std::vector<FString>{"BlendOut Player.IsVampire"});
    TickSeconds(0.5);
    EXPECT_TRUE(IsShown(TAG_Player_IsVampire));
    // Halfway through the 1 s fade-out the vignette is 0.4 + 0.5 * (1.0 - 0.4) = 0.7. The
    // tolerance leaves room for a frame more or less.
    EXPECT_NEAR(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 0.5f, 0.03f);
    EXPECT_NEAR(ViewSettings().VignetteIntensity, 0.7f, 0.02f);
    // Brings the total to 1.05 s, just past the end of the fade-out.
    TickSeconds(0.55);
    EXPECT_FALSE(IsShown(TAG_Player_IsVampire));
    // The weight entry itself must be gone, not merely be 0, or the next showing would find stale
    // state.
    EXPECT_FALSE(Subsystem->HasPostProcessWeight(TAG_Player_IsVampire));
    EXPECT_FLOAT_EQ(Scalar("Vampire"), 0.0f);
    EXPECT_FLOAT_EQ(ViewSettings().VignetteIntensity, 0.4f);
    EXPECT_EQ(Events, (std::vector<FString>{"BlendOut Player.IsVampire", "Removed Player.IsVampire"}));
}

TEST_F(PostProcessTest, ALookWithoutFadeInShowsAtFullWeightAndFadesOutFromIt)
{
    // A tag below the watched one brings the watched one on the player.
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Stun_MothBrood);
    Loop.Tick();
    ASSERT_TRUE(IsShown(TAG_Character_State_Stun));
    // No weight is stored for a look that does not fade in; the view still blends it fully, so a
    // missing entry counts as 1.
    EXPECT_FALSE(Subsystem->HasPostProcessWeight(TAG_Character_State_Stun));
    EXPECT_FLOAT_EQ(ViewSettings().FilmGrainIntensity, 1.0f); // blended although it has no parameter collection
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Stun_MothBrood);
    // The removal creates the missing entry at 1.0 straight away, which gives the fade-out a value
    // to start from.
    EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(TAG_Character_State_Stun), 1.0f);
    Loop.Tick();
    EXPECT_LT(Subsystem->GetPostProcessWeight(TAG_Character_State_Stun), 1.0f);
    // The weight fade (1 s) outlasts the material fade (0.5 s): the removal waits for it.
    TickSeconds(0.6);
    EXPECT_TRUE(IsShown(TAG_Character_State_Stun));
    EXPECT_FALSE(Subsystem->IsMaterialFadeRunning(TAG_Character_State_Stun));
    // With the single tick and the 0.6 s before, about 1.07 s have passed, so the longer weight
    // fade is over as well.
    TickSeconds(0.45);
    EXPECT_FALSE(IsShown(TAG_Character_State_Stun));
}

// The look lasts 2 s, and its time parameter climbs from 0 to 0.5 within the first second. The tag
// is added with two counts to show that expiry takes one away instead of clearing the tag.
TEST_F(PostProcessTest, ATimedLookAdvancesItsTimeToItsEndAndTakesOneCountOfItsTagWhenItRunsOut)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Vanished, 2);
    Loop.Tick();
    ASSERT_TRUE(IsShown(TAG_Character_State_Vanished));
    EXPECT_TRUE(Subsystem->GetDurationTimer(TAG_Character_State_Vanished).IsValid());
    TickSeconds(0.5);
    // The extra 1/60 s is the tick that showed the look: (0.5 + 1/60) * 0.5 is about 0.258.
    EXPECT_NEAR(Scalar("Time"), 0.25f + 0.5f / 60.0f, 1e-3f); // 0.5 per second of game time
    TickSeconds(1.0);
    // After 1.5 s an unclamped value would be above 0.75.
    EXPECT_FLOAT_EQ(Scalar("Time"), 0.5f); // held at EndTime
    // The total is now a little over 2.05 s, past the 2 s duration.
    TickSeconds(0.55);
    // One of the two counts went: the tag and its look stay, the timer is done.
    EXPECT_EQ(PlayerAbilities().GetTagCount(TAG_Character_State_Vanished), 1);
    EXPECT_TRUE(IsShown(TAG_Character_State_Vanished));
    EXPECT_FALSE(Subsystem->GetDurationTimer(TAG_Character_State_Vanished).IsValid());

    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Vanished);
    // Even with no fade-out time the look is not dropped inside the tag removal, but on the
    // following tick.
    EXPECT_TRUE(IsShown(TAG_Character_State_Vanished));
    Loop.Tick(); // no fade-out times: the material fade of 0 s ends the removal on the next frame
    EXPECT_FALSE(IsShown(TAG_Character_State_Vanished));
}

// With a single count, expiry takes the tag off the player, and that leads to the same two events
// as a removal from outside. The 0.05 s beyond the duration leaves frames for the removal to
// finish.
TEST_F(PostProcessTest, TheLastCountRunningOutFadesTheTimedLookOut)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Vanished);
    Loop.Tick();
    TickSeconds(2.05);
    EXPECT_EQ(PlayerAbilities().GetTagCount(TAG_Character_State_Vanished), 0);
    EXPECT_FALSE(IsShown(TAG_Character_State_Vanished));
    EXPECT_EQ(Events, (std::vector<FString>{"BlendOut Character.State.Vanished", "Removed Character.State.Vanished"}));
}

TEST_F(PostProcessTest, FadeOutTagsHoldUntimedLooksBackAndDropTimedOnes)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    Loop.Tick();
    ASSERT_TRUE(IsShown(TAG_Player_IsVampire));

    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_IsInCinematic);
    // The look is cached as soon as the fade-out tag arrives, while it is still fading out on
    // screen; both states overlap until the fade ends.
    EXPECT_TRUE(IsCached(TAG_Player_IsVampire));
    EXPECT_EQ(Events, std::vector<FString>{"BlendOut Player.IsVampire"});
    // Requested while suppressed: the untimed look waits in the cache, the timed one is dropped.
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Stun);
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Vanished);
    // Longer than the 1 s fade-out, so the vampire look has really left the map and not just begun
    // to fade.
    TickSeconds(1.1);
    EXPECT_FALSE(IsShown(TAG_Player_IsVampire));
    EXPECT_FALSE(IsShown(TAG_Character_State_Stun));
    EXPECT_TRUE(IsCached(TAG_Character_State_Stun));
    EXPECT_FALSE(IsCached(TAG_Character_State_Vanished));

    // A second fade-out tag changes nothing; the first leaving changes nothing either.
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Dead);
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_IsInCinematic);
    EXPECT_FALSE(IsShown(TAG_Player_IsVampire));
    // Looks return when this set becomes empty, not when the tag that first suppressed them
    // leaves. Here Dead still holds them back.
    EXPECT_EQ(Subsystem->GetActiveFadeOutTags().size(), 1u);

    // A cached look whose tag left meanwhile is not shown again.
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Stun);
    // Losing its tag takes a waiting look out of the cache at once, so the later release has
    // nothing to bring back for it.
    EXPECT_FALSE(IsCached(TAG_Character_State_Stun));
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Dead);
    // No tick lies between the release and this check: cached looks are shown again within the
    // removal of the last fade-out tag.
    EXPECT_TRUE(IsShown(TAG_Player_IsVampire));
    EXPECT_FALSE(IsShown(TAG_Character_State_Stun));
    // The tag is still on the player, yet the look was dropped when it was requested and releasing
    // the suppression does not ask for it again.
    EXPECT_FALSE(IsShown(TAG_Character_State_Vanished));
    EXPECT_TRUE(Subsystem->GetCachedFadedOutPostProcesses().empty());
    EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 0.0f); // fading in again from 0
}

// A timed look that was already on screen is cached, unlike one first requested during
// suppression, which is dropped.
TEST_F(PostProcessTest, AShownTimedLookComesBackWithItsDurationStartingAgain)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Vanished);
    Loop.Tick();
    TickSeconds(1.5);
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_TRUE(IsCached(TAG_Character_State_Vanished));
    Loop.Tick();
    EXPECT_FALSE(IsShown(TAG_Character_State_Vanished));
    // The timer must stop with the look; left running, it would take the tag's count after the
    // remaining 0.5 s.
    EXPECT_FALSE(Subsystem->GetDurationTimer(TAG_Character_State_Vanished).IsValid());
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Dead);
    ASSERT_TRUE(IsShown(TAG_Character_State_Vanished));
    TickSeconds(1.5);
    // The look has now been shown for 3 s in two halves, more than its 2 s duration. The count is
    // still there because the second showing started from zero.
    EXPECT_EQ(PlayerAbilities().GetTagCount(TAG_Character_State_Vanished), 1);
    TickSeconds(0.55);
    EXPECT_EQ(PlayerAbilities().GetTagCount(TAG_Character_State_Vanished), 0);
}

// The tag comes and goes before the first tick, so the load finishes for a tag that is no longer
// present. The 0.2 s give it time to finish, and neither a look nor an event may result.
TEST_F(PostProcessTest, ATagThatLeavesWhileItsLookLoadsShowsNothing)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Player_IsVampire);
    TickSeconds(0.2);
    EXPECT_TRUE(Subsystem->GetPostProcessConfigs().empty());
    EXPECT_TRUE(Events.empty());
}

TEST_F(PostProcessTest, ALookThatFailsToLoadIsIgnoredAndUnwatchedTagsDoNothing)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsInteracting);
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsHuman); // configuration for videos only
    TickSeconds(0.2);
    EXPECT_TRUE(Subsystem->GetPostProcessConfigs().empty());
    // A failed load leaves the tag alone: the subsystem gives up the look, not the gameplay state
    // behind it.
    EXPECT_TRUE(PlayerAbilities().HasMatchingGameplayTag(TAG_Player_IsInteracting));
}

TEST_F(PostProcessTest, ShowingATagAgainDuringItsFadeOutRestartsTheFadesAndKeepsItShown)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    Loop.Tick();
    TickSeconds(0.6);
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Player_IsVampire);
    TickSeconds(0.5);
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    Loop.Tick();
    // The weight was near 0.5 when the tag came back. A value below 0.1 shows that the fade-in
    // starts again from 0 instead of continuing from there.
    EXPECT_LT(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 0.1f);
    // Runs well past the point where the interrupted fade-out would have ended, so a removal still
    // pending from it would show up here.
    TickSeconds(1.2);
    EXPECT_TRUE(IsShown(TAG_Player_IsVampire));
    EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 1.0f);
    // No "Removed" entry follows, because the first removal was overtaken by the new request.
    EXPECT_EQ(Events, std::vector<FString>{"BlendOut Player.IsVampire"});
}

TEST_F(PostProcessTest, APausedWorldHoldsFadesTimeAndDurations)
{
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Vanished);
    Loop.Tick();
    // Stops in the middle of the fade-in, at a weight of roughly 0.4, so that any progress during
    // the pause changes the value.
    TickSeconds(0.2);
    const float Weight = Subsystem->GetPostProcessWeight(TAG_Player_IsVampire);
    const float Time = Scalar("Time");
    World()->SetPaused(true);
    // Longer than the 2 s duration of the vanish look: a timer running on real time would take its
    // tag count here.
    TickSeconds(3.0);
    EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), Weight);
    EXPECT_FLOAT_EQ(Scalar("Time"), Time);
    EXPECT_EQ(PlayerAbilities().GetTagCount(TAG_Character_State_Vanished), 1);
    World()->SetPaused(false);
    TickSeconds(0.5);
    EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(TAG_Player_IsVampire), 1.0f);
}

TEST_F(PostProcessTest, FadesOfManyLooksStartedTogetherAllRunToTheirEnd)
{
    // The interpolator maps grow while the first fades already run on the ticker.
    PlayerAbilities().AddLooseGameplayTag(TAG_Player_IsVampire);
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Stun);
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Vanished, 3);
    Loop.Tick();
    EXPECT_EQ(Subsystem->GetPostProcessConfigs().size(), 3u);
    // Long enough for the 0.5 s fades, yet short of the 2 s after which the vanish timer would
    // take a count.
    TickSeconds(0.6);
    for (const FGameplayTag& Tag : {TAG_Player_IsVampire.GetTag(), TAG_Character_State_Stun.GetTag(), TAG_Character_State_Vanished.GetTag()})
    {
        EXPECT_FALSE(Subsystem->IsMaterialFadeRunning(Tag)) << Tag.ToString();
        EXPECT_FALSE(Subsystem->IsWeightFadeRunning(Tag)) << Tag.ToString();
        // This holds for the stun look too, which fades in without a stored weight: the getter
        // answers 1 for it.
        EXPECT_FLOAT_EQ(Subsystem->GetPostProcessWeight(Tag), 1.0f) << Tag.ToString();
    }
    EXPECT_EQ(Subsystem->DescribePostProcesses().size(), 3u);
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Player_IsVampire);
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Stun);
    PlayerAbilities().RemoveLooseGameplayTag(TAG_Character_State_Vanished, 3);
    TickSeconds(1.1);
    EXPECT_TRUE(Subsystem->GetPostProcessConfigs().empty());
    // Three looks with a blend-out and a removal each. Only the number is checked, as the fades
    // differ in length.
    EXPECT_EQ(Events.size(), 6u);
}

TEST_F(PostProcessTest, TheTagEventsFollowThePossessedPawn)
{
    AUtilTestPawn* First = PlayerPawn();
    ASSERT_NE(First, nullptr);
    auto* Second = World()->SpawnActor<AUtilTestPawn>();
    // A tag the new pawn carries before possession raises nothing: only later changes are seen.
    Second->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Stun);
    // Possession has to move the tag handlers from the first pawn's ability system to the
    // second's. The next two steps change a tag on each pawn to tell them apart.
    World()->GetFirstPlayerController()->Possess(Second);
    First->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
    TickSeconds(0.1);
    EXPECT_TRUE(Subsystem->GetPostProcessConfigs().empty());
    Second->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
    Loop.Tick();
    EXPECT_TRUE(IsShown(TAG_Player_IsVampire));
    // Registering returns the delegate for the tag, so it serves here to look at the bindings
    // without adding one.
    EXPECT_FALSE(First->AbilitySystem->RegisterGameplayTagEvent(TAG_Player_IsVampire).IsBound());
}

TEST_F(PostProcessTest, TheWorldTearingDownTakesTheTagEventsOffThePawn)
{
    UAbilitySystemComponent& Abilities = PlayerAbilities();
    EXPECT_TRUE(Abilities.RegisterGameplayTagEvent(TAG_Player_IsVampire).IsBound());
    EXPECT_TRUE(Abilities.RegisterGameplayTagEvent(TAG_Character_State_Dead).IsBound());
    // The pawn's ability system still exists after this call, so handlers left on it would point
    // to a subsystem that is going away.
    World()->BeginTearingDown();
    EXPECT_FALSE(Abilities.RegisterGameplayTagEvent(TAG_Player_IsVampire).IsBound());
    EXPECT_FALSE(Abilities.RegisterGameplayTagEvent(TAG_Character_State_Dead).IsBound());
    EXPECT_FALSE(World()->GetFirstPlayerController()->OnPossessedPawnChanged.IsBoundToObject(Subsystem));
}

// Covers three sources of values: the parsed configuration text, one loaded look, and the class
// defaults that apply where a look sets nothing itself.
TEST_F(PostProcessTest, TheSettingsReadTheirSectionOfTheGameConfiguration)
{
    const UVantrelPostProcessSettings* Settings = GetDefault<UVantrelPostProcessSettings>();
    EXPECT_EQ(Settings->PostProcessesForPlayerTags.size(), 4u);
    EXPECT_EQ(Settings->PostProcessesForPlayerTags.at(TAG_Player_IsVampire).ToString(), "/Game/PostProcess/PP_Vampire.PP_Vampire");
    EXPECT_EQ(Settings->PlayVideoPostProcesses, std::set<FGameplayTag>{TAG_Player_IsHuman});
    EXPECT_EQ(Settings->FadeOutPostProcessesTags, (std::set<FGameplayTag>{TAG_Character_State_IsInCinematic, TAG_Character_State_Dead}));
    const auto* Config = FContentLoader::LoadObject<UVantrelPostProcessConfig>(FSoftObjectPath("/Game/PostProcess/PP_Vanish"));
    ASSERT_NE(Config, nullptr);
    // The timed tests build on this value: their waits of 2.05 s are chosen to end just after it.
    EXPECT_FLOAT_EQ(Config->Duration, 2.0f);
    EXPECT_EQ(Config->AnimationParameterName, FName("Vanish"));
    EXPECT_NE(Config->ParametersCollection, nullptr);
    const UVantrelPostProcessConfig* Defaults = GetDefault<UVantrelPostProcessConfig>();
    EXPECT_FLOAT_EQ(Defaults->FadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(Defaults->FadeOutTime, 1.0f);
    EXPECT_FLOAT_EQ(Defaults->MaterialFadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(Defaults->MaterialFadeOutTime, 1.0f);
    EXPECT_EQ(Defaults->ParametersCollection, nullptr);
    // The same name is read through Scalar("Time") in the tests above, so renaming it would break
    // them as well.
    EXPECT_EQ(Subsystem->TimeParameterName, "Time");
}
