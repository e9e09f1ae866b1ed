// The audio animation notifies and their processing: the firing and lateness rules, the tagged lookups, the notify
// processing service's records (advance, end, position set, section jump), the pose mock-up's fake footsteps and
// the helper's slow-motion sounds.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "AllocationCounter.h"
#include "Audio/AnimNotifyState_AudioBase.h"
#include "Audio/AnimNotify_AudioFootstepTaggedBase.h"
#include "Audio/AudioAnimationSubsystems.h"
#include "Audio/AudioCharacterAnimationNotifyDataAsset.h"
#include "Audio/DemoAnimNotify_Footstep.h"
#include "CharacterAudioTestFixture.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Core/Random.h"
#include "Framework/CharacterMovementComponent.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GlobalAudioComponent.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelCombatTags.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <cmath>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
QS_DEFINE_NATIVE_TAG(TAG_NotifyAudioTest_Blocked, "Audio.NotifyAudioTest.Blocked");
QS_DEFINE_NATIVE_TAG(TAG_NotifyAudioTest_Wolf, "Audio.NotifyAudioTest.Wolf");
QS_DEFINE_NATIVE_TAG(TAG_NotifyAudioTest_Other, "Audio.NotifyAudioTest.Other");
} // namespace

// A one-shot audio notify that counts the sounds it would post.
class UNotifyAudioTestOneShot : public UAnimNotify_AudioTaggedBase
{
    QS_CLASS(UNotifyAudioTestOneShot, UAnimNotify_AudioTaggedBase)
public:
    // Counts only what gets through: the rules run in the base class's Notify, and OnAudioNotify
    // is reached when none of them drops the notify.
    int32 Posted = 0;

protected:
    void OnAudioNotify(USkeletalMeshComponent*, UAnimSequenceBase*, const FAnimNotifyEventReference&) override { ++Posted; }
};
QS_IMPLEMENT_CLASS(UNotifyAudioTestOneShot, "QuillstoneTests")

namespace
{
// A notify is dropped where the notify processing fires it in the animation's place; letting both
// through would sound it twice. One changed condition is enough to keep it, which the cases show
// by turning one argument at a time.
TEST(AudioNotifyRules, TheDropLatenessRangeAndSeekRulesHoldOnTheirEdges)
{
    using namespace AudioNotifyRules;
    // Game world, reduced ticking, player, animal not processed.
    EXPECT_TRUE(DropsNotify(true, true, false, false));
    EXPECT_FALSE(DropsNotify(true, true, true, false)) << "the player's always sound";
    EXPECT_FALSE(DropsNotify(true, true, false, true)) << "an animal the processing does not follow";
    EXPECT_FALSE(DropsNotify(true, false, false, false));
    EXPECT_FALSE(DropsNotify(false, true, false, false));
    EXPECT_TRUE(DropsFootstep(true, true, false));
    EXPECT_FALSE(DropsFootstep(true, true, true));
    EXPECT_FALSE(DropsFootstep(true, false, false));

    // The limit lies at 0.15 s, itself still on time, and a notify heard early does not count as
    // late.
    EXPECT_FALSE(IsLate(0.15f));
    EXPECT_TRUE(IsLate(0.151f));
    EXPECT_FALSE(IsLate(0.1f));
    EXPECT_TRUE(IsLate(0.2f));
    EXPECT_FALSE(IsLate(-0.5f));

    // A 30 m radius widened by 5 m.
    EXPECT_TRUE(IsInRange(3400.0f, 3000.0f, 500.0f));
    EXPECT_TRUE(IsInRange(3500.0f, 3000.0f, 500.0f));
    EXPECT_FALSE(IsInRange(3600.0f, 3000.0f, 500.0f));

    struct FSeek
    {
        float Offset, Duration, Fraction;
    };
    // The offset is divided by the duration and held at 1, so 3 s into a 2 s sound seeks to its
    // end. A duration of 0 also gives 1, where a plain division would give infinity.
    for (const FSeek& Case : {FSeek{0.0f, 2.0f, 0.0f}, FSeek{0.5f, 2.0f, 0.25f}, FSeek{3.0f, 2.0f, 1.0f}, FSeek{0.5f, 0.0f, 1.0f}})
    {
        EXPECT_FLOAT_EQ(SeekFraction(Case.Offset, Case.Duration), Case.Fraction) << Case.Offset << " of " << Case.Duration;
    }
}

TEST(AudioNotifyRules, AMontageNotifysLatenessIsMeasuredInItsSection)
{
    auto* Montage = NewObject<UAnimMontage>();
    Montage->SequenceLength = 3.0f;
    Montage->CompositeSections = {FCompositeSection{FName("A"), 0.0f, FName("B")}, FCompositeSection{FName("B"), 1.0f, FName("B")}};
    // Both times lie in B, so the section starts cancel out and the plain difference of 0.15 s
    // remains. The case below is the one that needs sections: the plain difference there would be
    // 1.05 s, and the notify would be taken as late.
    EXPECT_NEAR(AudioNotifyRules::MontageLateness(*Montage, 1.65f, 1.5f), 0.15f, 1.0e-5f);
    // A trigger 0.2 s into A heard 0.25 s into B: 0.05 s late within its section.
    EXPECT_NEAR(AudioNotifyRules::MontageLateness(*Montage, 1.25f, 0.2f), 0.05f, 1.0e-5f);
}

TEST(AudioAnimationAdvance, CrossingsWindowsAndChancesHoldAcrossAWrap)
{
    using namespace AudioAnimationAdvance;
    struct FCase
    {
        float T, Previous, Current;
        bool bCrossed;
    };
    // A crossing covers the span from Previous, left out, to Current, included, so two frames in a
    // row fire a notify on their border once. When Current is below Previous the span runs over
    // the end: 1.95 and 0.05 both count after a step from 1.9 to 0.1. Equal positions cover
    // nothing.
    for (const FCase& Case : {FCase{0.5f, 0.4f, 0.5f, true}, FCase{0.4f, 0.4f, 0.5f, false}, FCase{0.6f, 0.4f, 0.5f, false},
                              // Backwards after a wrap from 1.9 to 0.1.
                              FCase{1.95f, 1.9f, 0.1f, true}, FCase{0.05f, 1.9f, 0.1f, true}, FCase{1.0f, 1.9f, 0.1f, false},
                              FCase{0.5f, 0.5f, 0.5f, false}})
    {
        EXPECT_EQ(IsCrossed(Case.T, Case.Previous, Case.Current), Case.bCrossed) << Case.T << " from " << Case.Previous << " to " << Case.Current;
    }
    EXPECT_TRUE(IsWithinWindow(0.5f, 0.5f, 1.0f, false));
    EXPECT_TRUE(IsWithinWindow(0.49995f, 0.5f, 1.0f, false)) << "within the tolerance";
    EXPECT_TRUE(IsWithinWindow(1.0f, 0.5f, 1.0f, false)) << "the end within the tolerance";
    EXPECT_FALSE(IsWithinWindow(1.001f, 0.5f, 1.0f, false));
    EXPECT_FALSE(IsWithinWindow(0.4f, 0.5f, 1.0f, false));
    // The last argument says that the window runs past the end. Then 0.1 counts although it lies
    // before the start at 1.5, since it belongs to the next round.
    EXPECT_TRUE(IsWithinWindow(0.1f, 1.5f, 2.5f, true)) << "a window that wraps past the end";
    // The comparison with the draw has to be inclusive, or a chance of 1 would fail on the highest
    // draw. A chance of 0 then needs its own refusal, as the lowest draw of 0 would equal it.
    EXPECT_FALSE(PassesChance(0.0f, 0));
    EXPECT_TRUE(PassesChance(1.0f, FMath::RandMax));
    EXPECT_TRUE(PassesChance(0.5f, FMath::RandMax / 2));
    EXPECT_FALSE(PassesChance(0.5f, FMath::RandMax / 2 + 2));
}

// The interval is a distance divided by the speed in cm/s. The distance grows from 85.5 at 140
// cm/s to 119.7 at 450, and the draw adds up to 9 at the low end and 12.6 at the high one: 100
// cm/s gives 85.5 / 100 = 0.855 s with a draw of 0 and 94.5 / 100 = 0.945 s with 1.
TEST(AudioAnimPoseMockup, TheFootstepIntervalFollowsTheSpeed)
{
    struct FCase
    {
        float Speed, LastSpeed, Draw, Interval;
    };
    const float T450 = 1.0f, T200 = (200.0f - 140.0f) / 310.0f;
    // A fall in speed is followed only in part, while a rise from 0 counts in full. The last case
    // would give 119.7 / 100000 = 0.0012 s and is held at 0.03 s instead.
    for (const FCase& Case : {FCase{100.0f, 0.0f, 0.0f, 0.855f}, FCase{100.0f, 0.0f, 1.0f, 0.945f},
                              FCase{450.0f, 0.0f, 1.0f, (85.5f + 34.2f * T450 + (9.0f + 3.6f * T450)) / 450.0f},
                              FCase{200.0f, 0.0f, 0.5f, (85.5f + 34.2f * T200 + (9.0f + 3.6f * T200) * 0.5f) / 200.0f},
                              // Slower than the last update: 300 + (100 - 300) × 0.3 = 240.
                              FCase{100.0f, 300.0f, 0.0f, (85.5f + 34.2f * (100.0f / 310.0f)) / 240.0f}, FCase{100000.0f, 0.0f, 0.0f, 0.03f}})
    {
        EXPECT_NEAR(MockupFootstepInterval(Case.Speed, Case.LastSpeed, Case.Draw), Case.Interval, 1.0e-5f) << Case.Speed << " " << Case.LastSpeed;
    }
    // Dividing by a speed of 0 gives infinity, which elapsed time never reaches, so a timer needs
    // no separate test for standing still.
    EXPECT_TRUE(std::isinf(MockupFootstepInterval(0.0f, 0.0f, 0.5f))) << "standing still schedules no footstep";
}

TEST(AudioNotifyTaggedLookup, ThePlayerTakesItsOwnEntriesAndAnNPCItsLastFamilyThenTheDefaults)
{
    auto* Data = NewObject<UAudioCharacterAnimationNotifyDataAsset>();
    auto* Bram = NewObject<UAkAudioEvent>(Data, nullptr, FName("Bram"));
    auto* FirstWolf = NewObject<UAkAudioEvent>(Data, nullptr, FName("FirstWolf"));
    auto* LastWolf = NewObject<UAkAudioEvent>(Data, nullptr, FName("LastWolf"));
    auto* Default = NewObject<UAkAudioEvent>(Data, nullptr, FName("Default"));
    const FGameplayTag Step = TAG_Audio_AnimNotify_FS;
    Data->BramData = {{Step, FName(), Bram}};
    // Two families share one tag, and the later one in the list wins; inside a list it is the
    // first entry with the tag that wins. LastWolf stands for both: last family, first entry.
    Data->NPCData = {{TAG_NotifyAudioTest_Wolf, {{Step, FName(), FirstWolf}}}, {TAG_NotifyAudioTest_Wolf, {{Step, FName(), LastWolf}, {Step, FName(), Default}}}};
    Data->NPCDefaultData = {{Step, FName(), Default}, {Step, FName(), Bram}};
    using UTagged = UAnimNotify_AudioTaggedBase;
    EXPECT_EQ(UTagged::FindTaggedEntry(Data, Step, true, FGameplayTag()).Event, Bram);
    EXPECT_EQ(UTagged::FindTaggedEntry(Data, Step, false, TAG_NotifyAudioTest_Wolf).Event, LastWolf);
    EXPECT_EQ(UTagged::FindTaggedEntry(Data, Step, false, TAG_NotifyAudioTest_Other).Event, Default) << "a family without the tag falls back";
    EXPECT_EQ(UTagged::FindTaggedEntry(Data, Step, false, FGameplayTag()).Event, Default) << "the first entry of a list wins";
    EXPECT_EQ(UTagged::FindTaggedEntry(Data, TAG_NotifyAudioTest_Other, true, FGameplayTag()).Event, nullptr);
    EXPECT_EQ(UTagged::FindTaggedEntry(nullptr, Step, true, FGameplayTag()).Event, nullptr);
}

// Characters with a root emitter in a world with the audio cache; their meshes tick only while rendered.
class AudioAnimNotifyTest : public FCharacterAudioTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/Quillstone.QuillstoneAudioSettings]\n"
                         "AudioCharacterBaseDataAsset=/Game/Audio/DA_CharacterAudioTestBase.DA_CharacterAudioTestBase\n"
                         "CharacterAnimationNotifyDataAsset=/Game/Audio/DA_AudioCacheTestNotifies.DA_AudioCacheTestNotifies\n"}};
    }
    void SetUp() override
    {
        FCharacterAudioTest::SetUp();
        NotifyData = UQuillstoneAudioSettings::Get()->CharacterAnimationNotifyDataAsset.LoadSynchronous();
        ASSERT_NE(NotifyData, nullptr);
        Step = Sound<UAkAudioEvent>("Play_Step");
        NotifyData->NPCDefaultData = {{TAG_Audio_AnimNotify_FS, FName(), Step}};
        Processing = World()->GetSubsystem<UAudioAnimationNotifyProcessingSubsystem>();
        ASSERT_NE(Processing, nullptr);
        Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = 2.0f;
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 2.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        // Start covers 0 to 1 s and leads into End, which covers 1 to 2 s and has no follower, so
        // a montage left alone ends at 2 s.
        Montage->CompositeSections = {FCompositeSection{FName("Start"), 0.0f, FName("End")}, FCompositeSection{FName("End"), 1.0f, NAME_None}};
    }
    AQuillstoneCharacterBase* SpawnCharacter(double X = 0.0)
    {
        auto* Character = World()->SpawnActorDeferred<AQuillstoneCharacterBase>(AQuillstoneCharacterBase::StaticClass(), FTransform(FVector(X, 0.0, 0.0)));
        auto* Root = Cast<UOVAudioComponent>(Character->AddComponentByClass(UOVAudioComponent::StaticClass()));
        Root->SetCanBeVirtualised(false);
        // The root reference is set between the deferred spawn and FinishSpawning, so it already
        // names the audio component when the actor finishes its start-up.
        Character->AkRootComponentRef.ComponentProperty = FName(Root->GetName());
        Character->FinishSpawning(FTransform(FVector(X, 0.0, 0.0)));
        // Reduced ticking and no recent render are what make the processing and the mock-up take a
        // mesh over. Tests change one of them to take it away again.
        Character->GetMesh()->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
        Character->GetMesh()->MarkNotRendered();
        Character->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character->GetMesh()));
        return Character;
    }
    template <typename T>
    T* AddNotify(float Time)
    {
        auto* Notify = NewObject<T>(Montage);
        FAnimNotifyEvent Event;
        Event.TriggerTime = Time;
        if constexpr (std::is_base_of_v<UAnimNotifyState, T>)
        {
            Event.NotifyStateClass = Notify;
        }
        else
        {
            Event.Notify = Notify;
        }
        // Adding to the list can move its elements, so take references into Notifies only after
        // the last AddNotify. Callers that need a duration set it through back() right after the
        // call.
        Montage->Notifies.push_back(Event);
        return Notify;
    }
    FAnimMontageInstance* Play(AQuillstoneCharacterBase* Character)
    {
        return Character->GetMesh()->GetAnimInstance()->PlayMontage(Montage);
    }
    std::vector<FString> RootCalls(const AQuillstoneCharacterBase* Character) const { return Calls(Character->GetAudioCharacterRootComponent()); }

    UAudioCharacterAnimationNotifyDataAsset* NotifyData = nullptr;
    UAkAudioEvent* Step = nullptr;
    UAudioAnimationNotifyProcessingSubsystem* Processing = nullptr;
    UAnimMontage* Montage = nullptr;
};

TEST_F(AudioAnimNotifyTest, CullingLatenessBlockedTagsAndTheCinematicStateDecideWhetherANotifySounds)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter();
    USkeletalMeshComponent* Mesh = Character->GetMesh();
    auto* Footstep = AddNotify<UNotifyAudioTestOneShot>(0.5f);
    auto* Plain = NewObject<UAnimSequence>(World());
    Plain->SequenceLength = 2.0f;
    // The sequence gets its own copies of the events, but they still point to the same notify
    // object, so Posted counts for both.
    Plain->Notifies = Montage->Notifies;
    const FAnimNotifyEvent& Event = Montage->Notifies[0];
    struct FCase
    {
        const char* Name;
        EVisibilityBasedAnimTickOption Option;
        bool bInMontage;
        float FiredAt;
        bool bBlocked;
        int32 Posted;
    };
    // Each case but the first uses a mesh that always ticks its pose, to get past the off-screen
    // drop and reach the rule it is about. With the trigger at 0.5 s, firing at 0.65 s is 0.15 s
    // late and still sounds; firing at 0.651 s does not.
    const FCase Cases[] = {
        {"reduced ticking off screen", EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered, true, 0.5f, false, 0},
        {"always ticking", EVisibilityBasedAnimTickOption::AlwaysTickPose, true, 0.5f, false, 1},
        {"0.15 s late in a montage", EVisibilityBasedAnimTickOption::AlwaysTickPose, true, 0.65f, false, 1},
        {"0.151 s late in a montage", EVisibilityBasedAnimTickOption::AlwaysTickPose, true, 0.651f, false, 0},
        {"0.15 s late in a sequence", EVisibilityBasedAnimTickOption::AlwaysTickPose, false, 0.65f, false, 1},
        {"0.151 s late in a sequence", EVisibilityBasedAnimTickOption::AlwaysTickPose, false, 0.651f, false, 0},
        {"a blocked tag", EVisibilityBasedAnimTickOption::AlwaysTickPose, true, 0.5f, true, 0},
    };
    Footstep->ActivationBlockedTags.AddTag(TAG_NotifyAudioTest_Blocked);
    for (const FCase& Case : Cases)
    {
        Footstep->Posted = 0;
        Mesh->VisibilityBasedAnimTickOption = Case.Option;
        if (Case.bBlocked)
        {
            Character->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_NotifyAudioTest_Blocked);
        }
        const FAnimNotifyEvent& Fired = Case.bInMontage ? Event : Plain->Notifies[0];
        Footstep->Notify(Mesh, Case.bInMontage ? static_cast<UAnimSequenceBase*>(Montage) : Plain,
                         FAnimNotifyEventReference{&Fired, Case.bInMontage ? 1 : INDEX_NONE, Case.FiredAt});
        EXPECT_EQ(Footstep->Posted, Case.Posted) << Case.Name;
        if (Case.bBlocked)
        {
            Character->GetAbilitySystemComponent()->RemoveLooseGameplayTag(TAG_NotifyAudioTest_Blocked);
        }
    }
}

TEST_F(AudioAnimNotifyTest, ADemoFootstepPostsItsTaggedEntryOnTheRootUnlessItsMeshWasNotRenderedLately)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter();
    USkeletalMeshComponent* Mesh = Character->GetMesh();
    CompleteCacheLoads();
    auto* Footstep = NewObject<UDemoAnimNotify_Footstep>(Montage);
    Footstep->OverrideAnimationAudioTag(TAG_Audio_AnimNotify_FS);
    FAnimNotifyEvent Event;
    Event.TriggerTime = 0.5f;
    Event.Notify = Footstep;
    // The spawn helper marked the mesh as not rendered, so the first call is silent. A render 0.1
    // s ago lies inside the 0.2 s allowed, and the same call then posts the entry that the
    // override tag finds in the default list.
    Footstep->Notify(Mesh, Montage, FAnimNotifyEventReference{&Event, INDEX_NONE, 0.5f});
    EXPECT_THAT(RootCalls(Character), IsEmpty()) << "not rendered for 0.2 s";
    Mesh->SetLastRenderTime(float(World()->GetTimeSeconds()) - 0.1f);
    Footstep->Notify(Mesh, Montage, FAnimNotifyEventReference{&Event, INDEX_NONE, 0.5f});
    EXPECT_THAT(RootCalls(Character), ElementsAre("post Play_Step"));
}

TEST_F(AudioAnimNotifyTest, TheProcessingFiresCrossedNotifiesAndAMontagesEndTakesItsRecordAndEndsItsStates)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter();
    CompleteCacheLoads();
    auto* OneShot = AddNotify<UNotifyAudioTestOneShot>(0.5f);
    auto* State = AddNotify<UAnimNotifyState_AudioBase>(0.2f);
    // Its window runs from 0.2 to 0.8 s. The first tick of 0.3 s crosses its start, the second
    // reaches 0.6 s and crosses only the one-shot at 0.5 s, so the state is still open when the
    // montage stops.
    Montage->Notifies.back().Duration = 0.6f;
    State->AkStartEvent = Sound<UAkAudioEvent>("Play_Loop");
    State->AkEndEvent = Sound<UAkAudioEvent>("Stop_Loop");
    FAnimMontageInstance* Instance = Play(Character);
    ASSERT_NE(Instance, nullptr);
    ASSERT_TRUE(Processing->IsMeshTracked(Character->GetMesh()));

    Processing->Tick(0.3f);
    EXPECT_THAT(RootCalls(Character), ElementsAre("post Play_Loop"));
    EXPECT_EQ(OneShot->Posted, 0);
    Processing->Tick(0.3f);
    EXPECT_EQ(OneShot->Posted, 1);
    ASSERT_EQ(Processing->GetActiveMontageRecords().size(), 1u);
    EXPECT_NEAR(Processing->GetActiveMontageRecords()[0].CurrentPosition, 0.6f, 1.0e-5f) << "its own estimate: the instance did not move";

    // A blend-out of 0 ends the montage at once, without another tick. The end event is posted
    // although the window's end at 0.8 s was not reached; otherwise the loop would go on.
    Character->GetMesh()->GetAnimInstance()->Montage_Stop(0.0f, Montage);
    EXPECT_THAT(RootCalls(Character), ElementsAre("post Play_Loop", "post Stop_Loop"));
    EXPECT_FALSE(Processing->IsMeshTracked(Character->GetMesh()));
    ASSERT_NE(Processing->FindPendingMontages(Character->GetMesh()), nullptr);
    EXPECT_THAT(*Processing->FindPendingMontages(Character->GetMesh()), IsEmpty()) << "the ended montage's entry goes";
}

TEST_F(AudioAnimNotifyTest, APositionSetOrSectionJumpMovesTheRecordAndSkipsTheOneShotsOfThatFrame)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter();
    auto* OneShot = AddNotify<UNotifyAudioTestOneShot>(1.2f);
    Play(Character);
    UAnimInstance* Anim = Character->GetMesh()->GetAnimInstance();
    // The record follows the set position at once, before any tick. The trigger at 1.2 lies past
    // both the new position and the 1.15 that a tick of 0.05 s leads to; the tick of 0.1 s after
    // it passes the trigger and fires once.
    Anim->Montage_SetPosition(Montage, 1.1f);
    ASSERT_EQ(Processing->GetActiveMontageRecords().size(), 1u);
    EXPECT_FLOAT_EQ(Processing->GetActiveMontageRecords()[0].CurrentPosition, 1.1f);
    Processing->Tick(0.05f);
    EXPECT_EQ(OneShot->Posted, 0);
    Processing->Tick(0.1f);
    EXPECT_EQ(OneShot->Posted, 1) << "crossed on the next frame";

    Anim->Montage_JumpToSection(FName("Start"), Montage);
    EXPECT_FLOAT_EQ(Processing->GetActiveMontageRecords()[0].CurrentPosition, 0.0f);
    Anim->Montage_JumpToSection(FName("End"), Montage);
    EXPECT_FLOAT_EQ(Processing->GetActiveMontageRecords()[0].CurrentPosition, 1.0f);
}

TEST_F(AudioAnimNotifyTest, AMeshThatLeavesTheSelectionKeepsItsSoundsPlaying)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter();
    CompleteCacheLoads();
    auto* State = AddNotify<UAnimNotifyState_AudioBase>(0.1f);
    Montage->Notifies.back().Duration = 1.0f;
    State->AkStartEvent = Sound<UAkAudioEvent>("Play_Loop");
    State->AkEndEvent = Sound<UAkAudioEvent>("Stop_Loop");
    Play(Character);
    Processing->Tick(0.2f);
    // A mesh that always ticks its pose plays its own notifies again, so the processing lets it
    // go. It must do so quietly: the state began at 0.1 s and lasts to 1.1 s, so an end event here
    // would cut a loop that is still due.
    Character->GetMesh()->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPose;
    Processing->Tick(0.2f);
    EXPECT_FALSE(Processing->IsMeshTracked(Character->GetMesh()));
    EXPECT_THAT(RootCalls(Character), ElementsAre("post Play_Loop"));
}

TEST_F(AudioAnimNotifyTest, OnceWarmTheProcessingTickAllocatesNothingWhileItAdvancesAndFiresNotifies)
{
    CompleteCacheLoads();
    auto* OneShot = AddNotify<UNotifyAudioTestOneShot>(0.5f);
    // A state without events: its windows are still tested every tick. (What posting costs is the voice manager's.)
    AddNotify<UAnimNotifyState_AudioBase>(1.1f);
    Montage->Notifies.back().Duration = 0.3f;
    // The section loops, so the montages play on.
    Montage->CompositeSections = {FCompositeSection{FName("Start"), 0.0f, FName("Start")}};
    for (int32 Index = 0; Index < 10; ++Index)
    {
        Play(SpawnCharacter(100.0 * (Index + 1)));
    }
    for (int32 Warm = 0; Warm < 40; ++Warm)
        Processing->Tick(0.1f);
    const int32 Before = OneShot->Posted;
    const QSAllocationCounter::FScope Warm;
    for (int32 Tick = 0; Tick < 40; ++Tick)
        Processing->Tick(0.1f);
    EXPECT_EQ(Warm.ThisThread(), 0u);
    // All montages share one notify object, so its counter sums over the characters. 40 ticks of
    // 0.1 s are 4 s, two rounds of the section, which makes 8 x 2 = 16; the two farthest of the
    // ten are not followed.
    EXPECT_EQ(OneShot->Posted - Before, 8 * 2) << "the eight nearest, once per 2 s loop";
}

TEST_F(AudioAnimNotifyTest, TheMockupFakesFootstepsOffScreenAtItsIntervalAndStopsOnceSeen)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter();
    CompleteCacheLoads();
    auto* Mockup = World()->GetSubsystem<UAudioAnimPoseMockupSubsystem>();
    ASSERT_NE(Mockup, nullptr);
    Character->GetMesh()->SetAnimationMode(EAnimationMode::AnimationBlueprint, true);
    Character->GetCharacterMovement()->Velocity = FVector(200.0, 0.0, 0.0);
    // The same seed is set again below, so the draw the mock-up made in its first tick can be
    // repeated and the expected interval worked out from it. Another draw before it would break
    // the match.
    FMath::SRand(7);
    Mockup->Tick(0.1f);
    ASSERT_EQ(Mockup->GetTrackedMeshes().size(), 1u);
    const float Interval = Mockup->GetTrackedMeshes()[0].FootstepInterval;
    FMath::SRand(7);
    EXPECT_FLOAT_EQ(Interval, MockupFootstepInterval(200.0f, 0.0f, float(FMath::Rand()) / float(FMath::RandMax)));
    // At 200 cm/s the distance is 92.1 plus at most 9.7, so the interval lies between 0.461 and
    // 0.509 s whatever the draw.
    EXPECT_GT(Interval, 0.46f) << "200 cm/s";
    EXPECT_LT(Interval, 0.51f);
    // The first tick counted 0.1 s already.
    float Elapsed = 0.1f;
    // The small steps stop within 0.02 s of the interval's end; the two ticks of 0.02 s after that
    // pass it once and are far too short for a second footstep.
    while (Elapsed + 0.02f < Interval)
    {
        Mockup->Tick(0.01f);
        Elapsed += 0.01f;
    }
    EXPECT_THAT(RootCalls(Character), IsEmpty());
    Mockup->Tick(0.02f);
    Mockup->Tick(0.02f);
    EXPECT_THAT(RootCalls(Character), ElementsAre("post Play_Step"));

    Character->GetMesh()->SetLastRenderTime(float(World()->GetTimeSeconds()));
    // Ten ticks of 0.1 s would be long enough for at least one more footstep. Only the mock-up is
    // ticked, so the world's clock stands still and the render time stays fresh.
    for (int32 Tick = 0; Tick < 10; ++Tick)
        Mockup->Tick(0.1f);
    EXPECT_EQ(RootCalls(Character).size(), 1u) << "seen again, the fake footsteps stop at once";
}

TEST_F(AudioAnimNotifyTest, ADodgeSlowDownPostsItsEnableEventAndItsEndTheDisableEvent)
{
    NotifyData->SlowMotionFromNotifyEnable = Sound<UAkAudioEvent>("Play_Slow_Dodge");
    NotifyData->LastOpponentSlowMotionFromNotifyEnable = Sound<UAkAudioEvent>("Play_Slow_Last");
    NotifyData->SlowMotionFromNotifyDisable = Sound<UAkAudioEvent>("Play_Slow_Off");
    CompleteCacheLoads();
    auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    ASSERT_NE(SlowMotion, nullptr);
    SlowMotion->OnAnimNotifySlowdownAdded.Broadcast(TAG_Combat_Animation_SlowMotionType_Dodge);
    SlowMotion->OnAnimNotifySlowdownAdded.Broadcast(TAG_NotifyAudioTest_Other);
    SlowMotion->OnAnimNotifySlowdownAdded.Broadcast(TAG_Combat_Animation_SlowMotionLastEnemy);
    SlowMotion->OnAnimNotifySlowdownRemoved.Broadcast();
    std::vector<FString> SlowMotionPosts;
    // The global component can carry other posts, so only the slow-motion ones are kept, in their
    // order. The unrelated tag broadcast between the two known ones must add none, which leaves
    // two enable posts and the disable post of the removal.
    for (const FString& Call : Calls(UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World())))
    {
        if (Call.find("Play_Slow") != FString::npos)
        {
            SlowMotionPosts.push_back(Call);
        }
    }
    EXPECT_THAT(SlowMotionPosts, ElementsAre("post Play_Slow_Dodge", "post Play_Slow_Last", "post Play_Slow_Off"));
}
} // namespace
