// The nearest-character selection of the animation audio: the intake of montages and meshes, the eight nearest, the
// characters left out, and the montage records that follow the selection.
#include "Audio/AudioAnimationSubsystems.h"
#include "EngineTestFixture.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Answers the skip question from a plain field, so a test can drop a character from the selection
// and bring it back without moving or destroying it.
class AAudioTestCharacter : public ACinematicCharacter
{
    QS_CLASS(AAudioTestCharacter, ACinematicCharacter)
public:
    bool ShouldSkipAudioProcessing() const override { return bSkipAudio; }
    bool bSkipAudio = false;
};
// Differs from its base by class alone. It is still an AAudioTestCharacter, so a filter that takes
// that class takes this one too unless it also asks for the player class.
class AAudioTestPlayer : public AAudioTestCharacter
{
    QS_CLASS(AAudioTestPlayer, AAudioTestCharacter)
};
} // namespace

QS_IMPLEMENT_CLASS(AAudioTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AAudioTestPlayer, "QuillstoneTests")

namespace
{
class AudioAnimationSelectionTest : public FEngineTest
{
protected:
    // The base set-up comes first because the steps after it take the world and its subsystems.
    // PlayerCharacterClass is set before a test spawns anything, so the intake can already tell
    // the player from the others.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Notify = World()->GetSubsystem<UAudioAnimationNotifyProcessingSubsystem>();
        ASSERT_NE(Notify, nullptr);
        Notify->PlayerCharacterClass = AAudioTestPlayer::StaticClass();
        // A bare actor is given a root component so that it has a place to measure from.
        // CharacterAt counts its X from there.
        Reference = World()->SpawnActor<AActor>();
        Reference->SetRootComponent(NewObject<USceneComponent>(Reference));
        Notify->SetReferenceCharacter(Reference);
        Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = 2.0f;
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 2.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
    }
    // A character at X cm from the reference whose mesh ticks only when rendered.
    template <typename T = AAudioTestCharacter>
    T* CharacterAt(double X)
    {
        // The tick option is what makes the mesh eligible: the first test switches one to
        // AlwaysTickPose and sees it leave. The animation instance is needed because PlayOn calls
        // straight through it.
        auto* Character = World()->SpawnActor<T>(T::StaticClass(), FTransform(FVector(X, 0.0, 0.0)));
        Character->GetMesh()->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
        Character->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character->GetMesh()));
        return Character;
    }
    // The last argument, false, leaves montages already playing alone, so repeated calls pile up
    // on one mesh. The intake test relies on this to exceed the pending limit.
    void PlayOn(ACharacter* Character) { Character->GetMesh()->GetAnimInstance()->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, false); }
    // Sorted by address, so a comparison with Sorted() tells which actors are selected and says
    // nothing about their order.
    std::vector<AActor*> SelectedOwners() const
    {
        std::vector<AActor*> Owners;
        for (const auto& Selected : Notify->GetSelection())
        {
            Owners.push_back(Selected.Component->GetOwner());
        }
        std::sort(Owners.begin(), Owners.end());
        return Owners;
    }
    // Counts records by mesh, one for each montage taken, so a character with several montages
    // gives more than one.
    size_t RecordsOf(const ACharacter* Character) const
    {
        return std::count_if(Notify->GetActiveMontageRecords().begin(), Notify->GetActiveMontageRecords().end(),
                             [Character](const FAudioAnimationMontageRecord& Record) { return Record.Component.Get() == Character->GetMesh(); });
    }
    static std::vector<AActor*> Sorted(std::vector<AActor*> Actors)
    {
        std::sort(Actors.begin(), Actors.end());
        return Actors;
    }

    UAudioAnimationNotifyProcessingSubsystem* Notify = nullptr;
    AActor* Reference = nullptr;
    UAnimMontage* Montage = nullptr;
};

TEST_F(AudioAnimationSelectionTest, TheEightNearestAreSelectedAndASkippingCharacterLeavesWithItsRecordsAndComesBack)
{
    std::vector<AAudioTestCharacter*> Characters;
    for (int32 Index = 10; Index >= 1; --Index)
    {
        // Spawned from 1000 cm down to 100 cm, so the first eight fill the selection and the last
        // two must push out the farthest. UpdateSelection is not called before the first checks:
        // the intake alone has to keep the selection right.
        Characters.push_back(CharacterAt(100.0 * Index));
        PlayOn(Characters.back());
    }
    // Characters[9] is the nearest, Characters[0] the farthest.
    std::vector<AActor*> Nearest(Characters.begin() + 2, Characters.end());
    EXPECT_EQ(SelectedOwners(), Sorted(Nearest));
    EXPECT_EQ(Notify->GetActiveMontageRecords().size(), 8u);
    EXPECT_EQ(RecordsOf(Characters[0]), 0u);

    // Characters[7] stands at 300 cm, well inside the eight. Characters[1], at 900 cm, is the next
    // in line when it goes.
    AAudioTestCharacter* Puppet = Characters[7];
    Puppet->bSkipAudio = true;
    Notify->UpdateSelection();
    EXPECT_EQ(RecordsOf(Puppet), 0u) << "leaving destroys its records";
    EXPECT_EQ(RecordsOf(Characters[1]), 1u) << "the ninth nearest takes its place";
    EXPECT_EQ(Notify->GetSelection().size(), 8u);

    // Nothing is played again here, so the new record has to come from a montage that was
    // remembered while the character was left out.
    Puppet->bSkipAudio = false;
    Notify->UpdateSelection();
    EXPECT_EQ(RecordsOf(Puppet), 1u) << "coming back makes them again";
    EXPECT_EQ(RecordsOf(Characters[1]), 0u);

    // A mesh that always ticks its pose leaves at the next run.
    Puppet->GetMesh()->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPose;
    Notify->UpdateSelection();
    EXPECT_EQ(RecordsOf(Puppet), 0u);
}

TEST_F(AudioAnimationSelectionTest, WithoutAReferenceTheFirstEightStay)
{
    // With no reference every candidate gets the same maximum distance, and a tie displaces
    // nobody, so the order of arrival decides.
    Notify->SetReferenceCharacter(nullptr);
    std::vector<AActor*> First;
    for (int32 Index = 0; Index < 10; ++Index)
    {
        // The later characters stand nearer to the old reference: the last two are at 200 and 100
        // cm. If distance still counted, they would push out the first two.
        AAudioTestCharacter* Character = CharacterAt(1000.0 - 100.0 * Index);
        PlayOn(Character);
        if (Index < 8)
        {
            First.push_back(Character);
        }
    }
    EXPECT_EQ(SelectedOwners(), Sorted(First));
    for (const auto& Selected : Notify->GetSelection())
    {
        EXPECT_EQ(Selected.SquaredDistance, AudioAnimationSelection::MaxSquaredDistance);
    }
}

TEST_F(AudioAnimationSelectionTest, TheIntakeLeavesOutThePlayerAndMontagesBeyondThePendingLimit)
{
    // At 10 cm the player would be the nearest of all. Zero candidates shows that it is refused at
    // the intake and not merely passed over by the selection.
    AAudioTestPlayer* Player = CharacterAt<AAudioTestPlayer>(10.0);
    PlayOn(Player);
    EXPECT_EQ(Notify->GetNumCandidates(), 0u);

    AAudioTestCharacter* Busy = CharacterAt(50.0);
    // One more than the limit of 32. The last montage is dropped, and the records match the
    // pending list, not the number of plays.
    for (int32 Index = 0; Index < 33; ++Index)
    {
        PlayOn(Busy);
    }
    ASSERT_NE(Notify->FindPendingMontages(Busy->GetMesh()), nullptr);
    EXPECT_EQ(Notify->FindPendingMontages(Busy->GetMesh())->size(), 32u);
    EXPECT_EQ(RecordsOf(Busy), 32u);
}

TEST_F(AudioAnimationSelectionTest, ThePoseMockupTakesInGameCharactersOnlyAndKeepsTheEightNearest)
{
    auto* Mockup = World()->GetSubsystem<UAudioAnimPoseMockupSubsystem>();
    ASSERT_NE(Mockup, nullptr);
    EXPECT_EQ(Mockup->AudioAnimationNotifyProcessingSubsystem, Notify);
    // The player class derives from the game character class, so the mockup needs both: the first
    // lets characters in, the second takes the player out again.
    Mockup->GameCharacterClass = AAudioTestCharacter::StaticClass();
    Mockup->PlayerCharacterClass = AAudioTestPlayer::StaticClass();
    Mockup->SetMainCharacter(Reference);
    std::vector<AActor*> Nearest;
    for (int32 Index = 1; Index <= 9; ++Index)
    {
        AAudioTestCharacter* Character = CharacterAt(100.0 * Index);
        Character->GetMesh()->SetAnimationMode(EAnimationMode::AnimationBlueprint, true);
        // The characters stand at 100 to 900 cm, so the ninth is the one left over.
        if (Index <= 8)
        {
            Nearest.push_back(Character);
        }
    }
    // At 1 cm the player would take the place of the character at 800 cm if the class check let it
    // in.
    CharacterAt<AAudioTestPlayer>(1.0)->GetMesh()->SetAnimationMode(EAnimationMode::AnimationBlueprint, true);
    // A skeletal mesh whose owner is a plain actor, not a game character, must be ignored whatever
    // its animation mode.
    auto* Prop = World()->SpawnActor<AActor>();
    auto* PropMesh = NewObject<USkeletalMeshComponent>(Prop);
    PropMesh->SetAnimationMode(EAnimationMode::AnimationSingleNode, true);
    std::vector<AActor*> Selected;
    for (const auto& Entry : Mockup->GetSelection())
    {
        Selected.push_back(Entry.Component->GetOwner());
    }
    EXPECT_EQ(Sorted(Selected), Sorted(Nearest));
}
} // namespace
