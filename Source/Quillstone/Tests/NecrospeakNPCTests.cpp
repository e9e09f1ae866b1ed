// The speaking-with-the-dead NPC: its state switches, effect and sounds, the subsystem's notification, its focus
// answers and the gameplay event its interaction sends.
#include "Audio/AkSoundEngine.h"
#include "Abilities/QuillstoneAbilitySystemComponent.h"
#include "Audio/AkAudioType.h"
#include "Characters/NecrospeakNPC.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/OVAudioComponent.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/PlayerController.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Object/ClassRegistration.h"
#include "ServiceDoubles.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

namespace
{
// Takes the place of the real subsystem in these tests, which broadcast its end notification
// themselves.
class UTestNecrospeakService : public UNecrospeakSubsystem
{
    QS_CLASS(UTestNecrospeakService, UNecrospeakSubsystem)
    QS_SERVICE_DOUBLE()
};

// With a sound emitter at its root, as content gives the NPCs.
class ATestNecrospeakNPC : public ANecrospeakNPC
{
    QS_CLASS(ATestNecrospeakNPC, ANecrospeakNPC)
public:
    ATestNecrospeakNPC()
    {
        // The name given here and the one in the component reference below must stay the same,
        // since the reference finds the emitter by name. The sound test reads the posted events
        // from that emitter.
        CreateDefaultSubobject<UOVAudioComponent>("AkRoot")->SetupAttachment(GetRootComponent());
        AkRootComponentRef.ComponentProperty = "AkRoot";
    }
    // Counts how often enabling reaches this hook, which shows that a second Enable is not
    // swallowed.
    void OnNecrospeakEnabled() override { ++Enabled; }
    int32 Enabled = 0;
};

class NecrospeakNPC : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The double has to be in place before the base set-up starts the engine, so that the
        // test's world is made with it instead of the subsystem named in the second list.
        FServiceDoubles::Install({UTestNecrospeakService::StaticClass()}, {UNecrospeakSubsystem::StaticClass()});
        FEngineTest::SetUp();
        NPC = World()->SpawnActor<ATestNecrospeakNPC>();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // Taken out only after the engine has gone, so the double outlives the world that uses it,
        // and later suites do not inherit it.
        FServiceDoubles::Install({});
    }
    AQuillstonePlayerCharacter* SpawnPlayer()
    {
        auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(0, 500, 0)));
        // Spawning alone does not make this the player's character. Possession ties it to the
        // first controller, through which the player's pawn is found.
        World()->GetFirstPlayerController()->Possess(Player);
        return Player;
    }
    ATestNecrospeakNPC* NPC = nullptr;
};

// A second Enable runs the hook and the sound again but keeps the effect already spawned. Disable
// changes the state and plays its own sound without clearing the effect pointer, so the emitter
// receives enable, enable, disable, in that order.
TEST_F(NecrospeakNPC, EnablingTwiceSpawnsOneEffectAndPlaysTheSoundTwice)
{
    NPC->NecrospeakVFX = NewObject<UNiagaraSystem>(World());
    NPC->NecrospeakEnableSFX = NewObject<UAkAudioEvent>(World());
    NPC->NecrospeakDisableSFX = NewObject<UAkAudioEvent>(World());
    NPC->Enable();
    UNiagaraComponent* Effect = NPC->SpawnedNecrospeakVFX;
    ASSERT_NE(Effect, nullptr);
    NPC->Enable();
    EXPECT_EQ(NPC->SpawnedNecrospeakVFX, Effect);
    EXPECT_EQ(NPC->Enabled, 2);
    NPC->Disable();
    EXPECT_EQ(NPC->CurrentState, ENecrospeakState::Disabled);
    EXPECT_EQ(NPC->SpawnedNecrospeakVFX, Effect) << "the effect stays";
    const std::vector<const UAkAudioEvent*> Expected{NPC->NecrospeakEnableSFX, NPC->NecrospeakEnableSFX, NPC->NecrospeakDisableSFX};
    EXPECT_EQ(FAkAudioDevice::Get()->GetEventsPostedOn(NPC->GetAudioCharacterRootComponent()), Expected);
}

TEST_F(NecrospeakNPC, OnlyItsOwnIdentifierDisablesItAndAnUnavailableSpeakingIsNeitherImportantNorInteractable)
{
    auto* Config = NewObject<UNecrospeakConfig>(World());
    Config->NecrospeakID = "Grave_01";
    NPC->Config = Config;
    NPC->Enable();
    auto* Service = World()->GetSubsystem<UTestNecrospeakService>();
    // Everyone listening hears each ending, so the NPC must compare the identifier with its own
    // config. "Grave_02" leaves it active, and "Grave_01" further down disables it.
    Service->OnNecrospeakEnded.Broadcast("Grave_02");
    EXPECT_EQ(NPC->CurrentState, ENecrospeakState::Active);
    EXPECT_EQ(NPC->InteractableComponent->HighlightType, EFocusHighlightType::Disabled) << "the player cannot use the ability";
    // Puts the NPC in focus first, so that the Disabled answer below cannot be explained by a mere
    // lack of focus.
    NPC->InteractableComponent->bIsInFocus = true;
    EXPECT_EQ(NPC->GetInteractableState(), EInteractableState::Disabled);
    Service->OnNecrospeakEnded.Broadcast("Grave_01");
    EXPECT_EQ(NPC->CurrentState, ENecrospeakState::Disabled);
    EXPECT_FALSE(NPC->IsDrinkable());
}

TEST_F(NecrospeakNPC, RanksFirstForAHumanPlayerLastOtherwiseAndAcceptsOnlyExclusiveOpenWorldMagic)
{
    // Three answers are told apart: 1 without a player, 2 for a player with the human tag and 0
    // for a player without it.
    EXPECT_EQ(NPC->GetTargetPriority(), 1) << "no player";
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    Player->AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Player_IsHuman, 1);
    EXPECT_EQ(NPC->GetTargetPriority(), 2);
    // A count of 0 takes the tag away again, so the same player now gets the lowest priority.
    Player->AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Player_IsHuman, 0);
    EXPECT_EQ(NPC->GetTargetPriority(), 0);
    // Tries the raw values 0 to 6 and expects only 4 to be accepted, so renumbering the
    // enumeration would break this check.
    for (uint8 Type = 0; Type <= 6; ++Type)
    {
        EXPECT_EQ(NPC->CanBeTargetedByAbilityType(EFocusAbilityType(Type)), Type == 4) << int(Type);
    }
    EXPECT_FALSE(NPC->CanDisplayFocusAbilityHpBar());
    EXPECT_TRUE(NPC->IsValidFocusTarget());
}

TEST_F(NecrospeakNPC, InteractingSendsTheSpeakingEventToThePlayerInsteadOfAGreeting)
{
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    std::vector<const AActor*> Targets;
    // The lambda holds references to locals of this test, so the event must not be sent once the
    // test body has ended.
    Player->AbilitySystemComponent->GenericGameplayEventCallbacks(TAG_Abilities_Necrospeak).AddLambda([&](const FGameplayEventData* Payload) {
        Targets.push_back(Payload->Target.Get());
        EXPECT_EQ(Payload->Instigator.Get(), Player);
    });
    NPC->InteractableComponent->OnInteractionStarted.Broadcast();
    // The event has to arrive during the broadcast itself, exactly once and with the NPC as its
    // target, because nothing ticks in between.
    EXPECT_EQ(Targets, std::vector<const AActor*>{NPC});
    EXPECT_EQ(NPC->GetOneLinersPlayed(), 0);
}

TEST_F(NecrospeakNPC, WhileAFocusAbilityPlaysInteractingSendsNothing)
{
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    int32 Events = 0;
    Player->AbilitySystemComponent->GenericGameplayEventCallbacks(TAG_Abilities_Necrospeak).AddLambda([&](const FGameplayEventData*) { ++Events; });
    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    // Any current focus ability is enough to block the event; a bare base object stands for one
    // here.
    Focus->SetCurrentFocusAbility(NewObject<UFocusAbilityBase>(World()));
    NPC->InteractableComponent->OnInteractionStarted.Broadcast();
    EXPECT_EQ(Events, 0);
    Focus->SetCurrentFocusAbility(nullptr);
    // Repeats the same interaction with only the ability cleared. The one event it brings shows
    // that the earlier zero came from the ability and not from a missing binding.
    NPC->InteractableComponent->OnInteractionStarted.Broadcast();
    EXPECT_EQ(Events, 1);
}

TEST_F(NecrospeakNPC, EndPlayTellsThoseWaitingThatTheCharacterLeftAndThenForgetsThem)
{
    int32 Removed = 0;
    NPC->OnNecrospeakCharacterRemoved.AddLambda([&Removed] { ++Removed; });
    // Ends play within the call, so the count can be checked at once. The object itself stays in
    // memory until garbage collection, which lets the last line still read its delegate.
    NPC->Destroy();
    EXPECT_EQ(Removed, 1);
    // The listeners are dropped after they were told, not before, or the count above would be 0.
    EXPECT_FALSE(NPC->OnNecrospeakCharacterRemoved.IsBound());
}
} // namespace

QS_IMPLEMENT_CLASS(UTestNecrospeakService, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestNecrospeakNPC, "QuillstoneTests")
