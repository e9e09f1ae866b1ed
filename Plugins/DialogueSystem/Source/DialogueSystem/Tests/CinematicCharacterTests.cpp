// The cinematic character: cinematic mode and what it changes, the state store, the voice set at begin play and the
// head idles the dialogue handlers set.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Cinematic/VoiceSet.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Records its mode events and answers a head instance and default idles as a game character would.
class ARecordingCinematicCharacter : public ACinematicCharacter
{
    QS_CLASS(ARecordingCinematicCharacter, ACinematicCharacter)
public:
    // Keeps every call in order, so a test can see repeated events as well as the last mode.
    void OnSetCinematicMode(bool bInCinematicMode) override { ModeEvents.push_back(bInCinematicMode); }
    // Null until a test sets Head. The field has the derived type because the tests look up idle
    // parameters on it.
    UCinematicAnimInstanceBase* GetCinematicHeadAnimInstance() const override { return Head; }
    UAnimSequence* GetDefaultFaceIdle() const override { return FaceIdle; }
    UAnimSequence* GetDefaultEyeIdle() const override { return EyeIdle; }
    UAnimSequence* GetDefaultFaceIdleOverlay() const override { return Overlay; }
    std::vector<bool> ModeEvents;
    UCinematicHeadAnimInstance* Head = nullptr;
    UAnimSequence* FaceIdle = nullptr;
    UAnimSequence* EyeIdle = nullptr;
    UAnimSequence* Overlay = nullptr;
};

// A state kind a cinematic is told to leave alone.
struct FTestMarkState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FTestMarkState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override { Stored = Character->Tags.size(); }
    // Rebuilds the tags as Stored copies of one name. Only the count is kept, so the original
    // names come back only if they were all Mark, as in the test that uses this state.
    void ApplyState(ACinematicCharacter* Character) const override { Character->Tags.assign(Stored, FName("Mark")); }
    // The cleared form is a default state with Stored at 0, so applying it empties the tags.
    // Clearing and restoring thus both go through ApplyState.
    FInstancedStruct GetClearedState() const override { return FInstancedStruct::Make(FTestMarkState()); }
    size_t Stored = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(ARecordingCinematicCharacter, "DialogueSystemTests")
QS_IMPLEMENT_STRUCT(FTestMarkState, "DialogueSystemTests")

namespace
{
// Looks the tag up by name, so the name has to be registered already.
FGameplayTag CharacterTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Gives each test a spawned character whose capsule uses the Pawn profile, with helpers for the
// two things that act on it from outside: an AI controller with a blackboard and a dialogue that
// names it as a speaker.
class CinematicCharacterTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Pawn is the profile the tests start from and CinematicModeOverlapAll the one cinematic
        // mode switches to. Both have to be in the configuration for their names to mean anything
        // to the capsule.
        return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"Pawn\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\")\n"
                           "+Profiles=(Name=\"CinematicModeOverlapAll\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\")\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        Character = World()->SpawnActor<ARecordingCinematicCharacter>();
        // A spawned capsule has no profile name of its own, as the test of a capsule without a
        // profile asserts, so it is set here to have a name to come back to.
        Character->GetCapsuleComponent()->SetCollisionProfileName("Pawn");
    }
    void TearDown() override
    {
        // The variable outlives the test's world, so it goes back to its default here.
        CVarDialogueKeyLightOnLightChannel2.AsVariable()->ResetToDefault();
        FEngineTest::TearDown();
    }
    // An AI controller possessing the character, with the two cinematic keys on its blackboard.
    UBlackboardComponent* PossessWithBlackboard()
    {
        auto* Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(Character);
        auto* Asset = NewObject<UBlackboardData>(World());
        // The key names have to match exactly those the character writes to and the tests read
        // back, and each type has to fit the getter used on it.
        for (const auto& [Name, Type] : {std::pair{FName("APDesiredAbortMode"), EBlackboardKeyType::Enum}, std::pair{FName("IsCinematicMode"), EBlackboardKeyType::Bool}})
        {
            FBlackboardEntry Entry;
            Entry.EntryName = Name;
            Entry.KeyType = Type;
            Asset->Keys.push_back(Entry);
        }
        // UseBlackboard hands the component back through this pointer. It starts null, so the
        // caller can assert on it when nothing was set.
        UBlackboardComponent* Board = nullptr;
        EXPECT_TRUE(Controller->UseBlackboard(Asset, Board));
        return Board;
    }
    // The entry in BoundSpeakers is what makes the character part of the dialogue; the mode
    // decides which idles it then gets.
    UCinematicDialogue* DialogueWithCharacter(EDialoguePlaybackMode Mode)
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        Dialogue->PlaybackMode = Mode;
        Dialogue->BoundSpeakers.push_back({CharacterTag("Dialogue.Idle"), Character});
        return Dialogue;
    }
    EMovementMode Mode() const { return Character->GetCharacterMovement()->MovementMode; }

    ARecordingCinematicCharacter* Character = nullptr;
};

TEST_F(CinematicCharacterTest, CinematicModeSetsItsTableOnceAndPutsItBackOnLeaving)
{
    UBlackboardComponent* Board = PossessWithBlackboard();
    ASSERT_NE(Board, nullptr);
    // Has to be on before the mode is entered, since the prop's channels are changed at that
    // moment.
    CVarDialogueKeyLightOnLightChannel2.AsVariable()->Set("1");
    auto* Prop = Cast<UStaticMeshComponent>(Character->AddComponentByClass(UStaticMeshComponent::StaticClass()));
    // Starts with only channel 0 on, so the test can see channel 2 being added while the other two
    // keep their values, one on and one off.
    Prop->SetLightingChannels(true, false, false);
    USkeletalMeshComponent* Mesh = Character->GetMesh();

    Character->SetCinematicMode(true);
    EXPECT_TRUE(Mesh->bUseRefPoseOnInitAnim);
    EXPECT_EQ(Board->GetValueAsEnum("APDesiredAbortMode"), 2);
    EXPECT_TRUE(Board->GetValueAsBool("IsCinematicMode"));
    EXPECT_EQ(std::vector<bool>(Prop->LightingChannels, Prop->LightingChannels + 3), (std::vector<bool>{true, false, true})) << "channels 0 and 1 are kept";
    EXPECT_FLOAT_EQ(Mesh->BoundsScale, 1.1f);
    // Counts how often the bounds were rebuilt, which lets the repeated call below prove that it
    // did no work.
    EXPECT_EQ(Mesh->BoundsUpdateCount, 1);

    // A second call changes nothing: the saved pose flag stays what it was before cinematic mode.
    Character->SetCinematicMode(true);
    EXPECT_EQ(Mesh->BoundsUpdateCount, 1);
    EXPECT_EQ(Character->ModeEvents, (std::vector<bool>{true}));

    Character->SetCinematicMode(false);
    // The flag was false before entering. Had the second call saved it again, it would have saved
    // true and the flag would stay set here.
    EXPECT_FALSE(Mesh->bUseRefPoseOnInitAnim);
    EXPECT_EQ(Board->GetValueAsEnum("APDesiredAbortMode"), 0);
    EXPECT_FALSE(Board->GetValueAsBool("IsCinematicMode"));
    EXPECT_FALSE(Prop->LightingChannels[2]);
    EXPECT_FLOAT_EQ(Mesh->BoundsScale, 1.0f);
    EXPECT_EQ(Character->ModeEvents, (std::vector<bool>{true, false}));

    // With the light-channel variable off the channels stay as they are.
    CVarDialogueKeyLightOnLightChannel2.AsVariable()->Set("0");
    // Channel 2 was cleared on leaving, so it would show up again here if the variable were
    // ignored.
    Character->SetCinematicMode(true);
    EXPECT_FALSE(Prop->LightingChannels[2]);
}

TEST_F(CinematicCharacterTest, AMovementRequestInCinematicModeEndsInMovementModeNone)
{
    Character->SetCinematicMode(true);
    // Walking is among the requests because it is also the mode a character normally has; in
    // cinematic mode it is overruled like the others.
    for (EMovementMode Requested : {EMovementMode::MOVE_Falling, EMovementMode::MOVE_Walking, EMovementMode::MOVE_Flying})
    {
        Character->GetCharacterMovement()->SetMovementMode(Requested);
        EXPECT_EQ(Mode(), EMovementMode::MOVE_None) << int32(Requested);
    }
    Character->SetCinematicMode(false);
    // The same request that ended in MOVE_None a moment ago now holds, so the override ends with
    // the mode.
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_EQ(Mode(), EMovementMode::MOVE_Walking);
}

TEST_F(CinematicCharacterTest, EnteringStoresTheStatesClearsThemAndLeavingGivesThemBack)
{
    // Hidden and single-node animation are both the opposite of what cinematic mode sets, so
    // clearing and giving back each make a visible difference.
    Character->SetActorHiddenInGame(true);
    Character->GetMesh()->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    Character->EnterCinematicMode(FCinematicModeStateOverrides());

    std::vector<const UScriptStruct*> Types;
    for (const FInstancedStruct& State : Character->GetStoredCharacterStates())
    {
        Types.push_back(State.GetScriptStruct());
    }
    // The order counts: the character's general state is stored first and the collision profile
    // second.
    EXPECT_EQ(Types, (std::vector<const UScriptStruct*>{FCinematicCharacterState::StaticStruct(), FCollisionProfileState::StaticStruct()}));
    // The list of states still to be stored is used up by entering, so nothing in it is left over
    // for a later store.
    EXPECT_TRUE(Character->CharacterStateContainer.StatesToStore.empty());
    EXPECT_EQ(Mode(), EMovementMode::MOVE_None);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetCollisionProfileName(), FName("CinematicModeOverlapAll"));
    EXPECT_FALSE(Character->IsHidden());
    EXPECT_EQ(Character->GetMesh()->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
    EXPECT_TRUE(Character->IsInCinematicMode());

    Character->ExitCinematicMode();
    // The test never asked for walking; it is the mode the character had before entering, taken
    // from the stored state.
    EXPECT_EQ(Mode(), EMovementMode::MOVE_Walking);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetCollisionProfileName(), FName("Pawn"));
    EXPECT_TRUE(Character->IsHidden());
    EXPECT_EQ(Character->GetMesh()->GetAnimationMode(), EAnimationMode::AnimationSingleNode);
    EXPECT_TRUE(Character->GetStoredCharacterStates().empty());

    // Restoring with nothing stored does nothing.
    Character->GetMesh()->SetAnimationMode(EAnimationMode::AnimationBlueprint);
    // Single-node mode is what the first restore brought back. Were a copy of it still stored,
    // this call would set it again over the blueprint mode chosen just above.
    Character->RestoreCharacterStates();
    EXPECT_EQ(Character->GetMesh()->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
}

TEST_F(CinematicCharacterTest, ASecondStoreKeepsTheFirstStatesSoRestoringGivesBackTheCharacterBeforeEither)
{
    Character->StoreCharacterStates(FCinematicModeStateOverrides());
    // The character is already cleared here. Storing again would record no movement and the
    // overlap profile as the state to return to, and the real one would be lost. The count
    // therefore stays at 2 and does not become 4.
    Character->StoreCharacterStates(FCinematicModeStateOverrides());
    EXPECT_EQ(Character->GetStoredCharacterStates().size(), 2u);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetCollisionProfileName(), FName("CinematicModeOverlapAll"));
    Character->RestoreCharacterStates();
    EXPECT_EQ(Mode(), EMovementMode::MOVE_Walking);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetCollisionProfileName(), FName("Pawn"));
}

TEST_F(CinematicCharacterTest, ACapsuleSetWithoutAProfileGetsItsOwnSettingsBack)
{
    // Spawned apart from the fixture's character, because that one was given the Pawn profile in
    // SetUp.
    auto* Plain = World()->SpawnActor<ACinematicCharacter>();
    UCapsuleComponent* Capsule = Plain->GetCapsuleComponent();
    ASSERT_TRUE(Capsule->GetCollisionProfileName().IsNone());
    // With no profile name to go back to, the single responses have to be remembered. They are
    // read before entering so that they can be compared after leaving.
    const ECollisionResponse WorldStatic = Capsule->GetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic);
    const ECollisionResponse Visibility = Capsule->GetCollisionResponseToChannel(ECollisionChannel::ECC_Visibility);
    Plain->EnterCinematicMode(FCinematicModeStateOverrides());
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FName("CinematicModeOverlapAll"));
    Plain->ExitCinematicMode();
    // An empty name alone would not be enough: the responses and object type checked below could
    // still be those of the cinematic profile.
    EXPECT_TRUE(Capsule->GetCollisionProfileName().IsNone());
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic), WorldStatic);
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECollisionChannel::ECC_Visibility), Visibility);
    EXPECT_EQ(Capsule->GetCollisionObjectType(), ECollisionChannel::ECC_Pawn);
}

TEST_F(CinematicCharacterTest, ExcludedAndIgnoredStatesAreNeitherStoredNorClearedAndAdditionalOnesComeLast)
{
    // Two tags make the mark state easy to follow: 0 means it was stored and cleared, 2 means it
    // was left alone.
    Character->Tags = {FName("Mark"), FName("Mark")};
    struct FCase
    {
        const char* What;
        FCinematicModeStateOverrides Overrides;
        size_t StoredCount;
        size_t TagsWhileStored;
    };
    // The three lists are the excluded, the additional and the ignored states. Two states are
    // stored by default, so an additional one makes 3 and empties the tags. Excluding or ignoring
    // that same state wins over adding it, giving 2 stored and both tags kept. Ignoring the
    // collision state leaves 1, and the tags stay because no mark state was asked for.
    const FCase Cases[] = {
        {"additional", {{}, {FTestMarkState::StaticStruct()}, {}}, 3, 0},
        {"additional but excluded", {{FTestMarkState::StaticStruct()}, {FTestMarkState::StaticStruct()}, {}}, 2, 2},
        {"additional but ignored", {{}, {FTestMarkState::StaticStruct()}, {FTestMarkState::StaticStruct()}}, 2, 2},
        {"collision ignored", {{}, {}, {FCollisionProfileState::StaticStruct()}}, 1, 2},
    };
    for (const FCase& Case : Cases)
    {
        Character->StoreCharacterStates(Case.Overrides);
        EXPECT_EQ(Character->GetStoredCharacterStates().size(), Case.StoredCount) << Case.What;
        EXPECT_EQ(Character->Tags.size(), Case.TagsWhileStored) << Case.What;
        // Only the first case stores the additional state, and there it has to come after the two
        // default ones.
        if (Case.StoredCount == 3)
        {
            EXPECT_EQ(Character->GetStoredCharacterStates().back().GetScriptStruct(), FTestMarkState::StaticStruct()) << Case.What;
        }
        // Restoring ends each round with two tags and the Pawn profile, which the next case relies
        // on. It also empties the store; otherwise the next store would keep the old states.
        Character->RestoreCharacterStates();
        EXPECT_EQ(Character->Tags.size(), 2u) << Case.What;
        EXPECT_EQ(Character->GetCapsuleComponent()->GetCollisionProfileName(), FName("Pawn")) << Case.What;
    }
}

TEST_F(CinematicCharacterTest, TheTransformStatesMoveOnlyWhenStoredAndPreferTheCharactersOwnPlace)
{
    FCharacterTransformConditionalState State;
    Character->SetActorLocation(FVector(100, 0, 0));
    // Clearing applies this form when a character enters cinematic mode, so it must not carry a
    // place of its own or the character would jump there. The temporary struct lives until the end
    // of the statement, so the reference taken from it stays valid during the call.
    State.GetClearedState().Get<FCinematicCharacterStateBase>().ApplyState(Character);
    EXPECT_EQ(Character->GetActorLocation(), FVector(100, 0, 0)) << "the cleared form moves nothing";
    // Now a place is stored: the state takes 100, the character moves to 500, and applying the
    // state brings it back to 100.
    State.StoreState(Character);
    Character->SetActorLocation(FVector(500, 0, 0));
    State.ApplyState(Character);
    EXPECT_EQ(Character->GetActorLocation(), FVector(100, 0, 0));
}

TEST_F(CinematicCharacterTest, BeginPlayTakesTheVoiceSetOfTheRegistryAndNoneWithoutAnEntry)
{
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    const TSoftObjectPtr<UVoiceSet> Registered(FSoftObjectPath("/Game/Dialogues/VS_Registered.VS_Registered"));
    // Only this voice tag gets an entry; the second one in the loop has none and expects an empty
    // voice set.
    Cinematics->VoiceSetsByVoiceTag[CharacterTag("Dialogue.Idle")] = Registered;
    for (const auto& [Voice, Expected] : {std::pair{CharacterTag("Dialogue.Idle"), Registered}, std::pair{CharacterTag("Dialogue.LookAtTarget"), TSoftObjectPtr<UVoiceSet>()}})
    {
        // Spawning is deferred so that the voice tag is in place before begin play looks it up;
        // FinishSpawning then lets begin play run.
        auto* Speaker = World()->SpawnActorDeferred<ACinematicCharacter>(ACinematicCharacter::StaticClass(), FTransform());
        Speaker->VoiceTag = Voice;
        // The authored set is replaced in both rounds. Without an entry in the registry it is
        // emptied and not kept as a fallback.
        Speaker->VoiceSet = TSoftObjectPtr<UVoiceSet>(FSoftObjectPath("/Game/Dialogues/VS_Authored.VS_Authored"));
        Speaker->FinishSpawning(FTransform());
        // Compares paths only, so neither voice set has to exist as an asset.
        EXPECT_EQ(Speaker->VoiceSet.ToSoftObjectPath(), Expected.ToSoftObjectPath()) << Voice.ToString();
    }
}

TEST_F(CinematicCharacterTest, ACinematicDialogueSetsTheHeadIdlesAndItsChoiceNodesTheOverlay)
{
    // The head has to be there before playback starts, because the idles are written to it at that
    // moment.
    Character->Head = NewObject<UCinematicHeadAnimInstance>(Character);
    // Three separate sequences, so an idle that lands in the wrong slot is noticed.
    Character->FaceIdle = NewObject<UAnimSequence>(World());
    Character->EyeIdle = NewObject<UAnimSequence>(World());
    Character->Overlay = NewObject<UAnimSequence>(World());
    // Gives null both when the type has no entry and when its entry has no animation. Checks that
    // an entry is gone therefore ask FindIdleParams directly.
    const auto IdleA = [this](ECinematicIdleType Type) {
        const FCinematicIdleParams* Params = Character->Head->FindIdleParams(Type);
        return Params ? Params->A : nullptr;
    };

    UCinematicDialogue* Cinematic = DialogueWithCharacter(EDialoguePlaybackMode::Cinematic);
    // The broadcast stands in for real playback and is how the character learns of the dialogue,
    // so it has to come before the node events below.
    World()->GetSubsystem<UCinematicSubsystem>()->OnPlaybackStarted.Broadcast(Cinematic, false);
    EXPECT_EQ(IdleA(ECinematicIdleType::FaceIdle), Character->FaceIdle);
    EXPECT_EQ(IdleA(ECinematicIdleType::EyeIdle), Character->EyeIdle);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::FaceIdle)->WeightA, 1.0f);

    auto* Choice = NewObject<UCinematicNode>(Cinematic);
    Choice->Type = ECinematicNodeType::Choice;
    auto* Response = NewObject<UCinematicNode>(Cinematic);
    // The response goes first, while the overlay is still unset; after the choice node an overlay
    // would already be there and the check would prove nothing.
    Cinematic->OnNodeSequencePlayerRequested.Broadcast(Response);
    EXPECT_EQ(IdleA(ECinematicIdleType::FaceIdleOverlay), nullptr) << "a response node leaves the overlay alone";
    Cinematic->OnNodeSequencePlayerRequested.Broadcast(Choice);
    EXPECT_EQ(IdleA(ECinematicIdleType::FaceIdleOverlay), Character->Overlay);
    // Releasing the node removes the overlay's entry altogether and does not merely empty it.
    Cinematic->OnNodeSequenceReleased.Broadcast(Choice);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::FaceIdleOverlay), nullptr);

    // Any other mode removes the face and eye idles, and its choices wear no overlay.
    UCinematicDialogue* Gameplay = DialogueWithCharacter(EDialoguePlaybackMode::Gameplay);
    // The face and eye idles of the cinematic dialogue are still set here, so the two checks below
    // show them being taken off.
    World()->GetSubsystem<UCinematicSubsystem>()->OnPlaybackStarted.Broadcast(Gameplay, false);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::FaceIdle), nullptr);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::EyeIdle), nullptr);
    auto* GameplayChoice = NewObject<UCinematicNode>(Gameplay);
    // The same kind of node put the overlay on in the cinematic dialogue, so only the playback
    // mode can make the difference.
    GameplayChoice->Type = ECinematicNodeType::Choice;
    Gameplay->OnNodeSequencePlayerRequested.Broadcast(GameplayChoice);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::FaceIdleOverlay), nullptr);

    // A dialogue without the character changes nothing.
    auto* Other = NewObject<UCinematicDialogue>(World());
    World()->GetSubsystem<UCinematicSubsystem>()->OnPlaybackStarted.Broadcast(Other, false);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::FaceIdle), nullptr);
}
} // namespace
