// The character sounds component raises one event per gameplay event of its character, and nothing after it ends.
#include "Audio/CharacterSoundsComponent.h"
#include "ActorStubComponent.h"
#include "ActorStubDoubles.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "NPCCombatComponent.h"
#include "EngineTestFixture.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <memory>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// A sound logic subscribed to every event of the component: what it heard, in order.
std::shared_ptr<std::vector<FString>> ListenToCharacterSounds(UCharacterSoundsComponent& Sounds)
{
    // Shared between the handlers and the caller, so the list stays valid whichever of them goes
    // away first, including after the component is destroyed.
    auto Heard = std::make_shared<std::vector<FString>>();
    // Builds a handler without arguments that records a fixed name. It keeps only the pointer to
    // the text, so callers must pass string literals.
    const auto Hear = [Heard](const char* What) { return [Heard, What] { Heard->push_back(What); }; };
    Sounds.OnDied.AddLambda(Hear("died"));
    Sounds.OnInstantDamageReceived.AddLambda(Hear("instant damage"));
    Sounds.OnAttackActiveFrameExited.AddLambda(Hear("active frame exited"));
    Sounds.OnAttackActiveFrameEntered.AddLambda(Hear("active frame entered"));
    // Records the defender's name too, so a test can check that the right actor was passed on and
    // not merely that the event fired.
    Sounds.OnBlockAnimationTriggered.AddLambda([Heard](AActor* Defender) { Heard->push_back(Defender ? "block animation by " + Defender->GetName() : "block animation"); });
    Sounds.OnAttackAnimationTriggered.AddLambda(Hear("attack animation"));
    Sounds.OnGuardExited.AddLambda(Hear("guard exited"));
    Sounds.OnGuardEntered.AddLambda(Hear("guard entered"));
    Sounds.OnInvincibilityEnded.AddLambda(Hear("invincibility ended"));
    Sounds.OnInvincibilityStarted.AddLambda(Hear("invincibility started"));
    Sounds.OnHitDodged.AddLambda([Heard](AActor*, AActor*) { Heard->push_back("hit dodged"); });
    Sounds.OnDodgeStarted.AddLambda(Hear("dodge started"));
    return Heard;
}

// Every event a character's sounds component listens to, once each, in the order of its events' list.
void RaiseEveryCharacterEvent(AQuillstoneCharacterBase& Character)
{
    // Either component may be absent; its events are then left out and the remaining ones are
    // still raised.
    if (auto* Combat = Character.FindComponentByClass<UCombatComponentBase>())
    {
        Combat->Events.OnDodgeStarted.Broadcast();
        Combat->Events.OnHitDodgedEvent.Broadcast(nullptr, &Character);
        Combat->Events.OnBlockStarted.Broadcast();
        Combat->Events.OnBlockEnded.Broadcast();
        Combat->Events.OnAttackMontagePlayed.Broadcast();
        // The character itself is passed as the actor, so the expected entry is "block animation
        // by" followed by its own name.
        Combat->Events.OnAttackBlockedNative.Broadcast(&Character);
        Combat->Events.OnAttackHitWindowOpened.Broadcast();
        Combat->Events.OnAttackHitWindowClosed.Broadcast();
        Combat->Events.OnDiedEvent.Broadcast();
    }
    if (auto* Fall = Character.FindComponentByClass<UFallDamageComponent>())
    {
        // A second way to die besides the combat event above, which is why a full run records
        // "died" twice.
        Fall->OnFallDeath.Broadcast();
    }
    Character.InstantDamageReceivedEvent.Broadcast();
}

class CharacterSounds : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // Spawning is deferred so that the sounds component is already on the player when
        // FinishSpawning completes the actor. Adding it afterwards would test a different order of
        // start-up.
        Player = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform());
        Sounds = Cast<UCharacterSoundsComponent>(Player->AddComponentByClass(UCharacterSoundsComponent::StaticClass()));
        Player->FinishSpawning(FTransform());
        ASSERT_NE(Sounds, nullptr);
        // Without this component the fall death would be skipped silently and the expected list
        // would be one "died" short.
        ASSERT_NE(Player->FindComponentByClass<UFallDamageComponent>(), nullptr);
        // Subscribed after spawning has finished, so whatever was raised during the spawn does not
        // appear in the list.
        Heard = ListenToCharacterSounds(*Sounds);
        Abilities = Player->GetAbilitySystemComponent();
    }
    AQuillstonePlayerCharacter* Player = nullptr;
    UCharacterSoundsComponent* Sounds = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    std::shared_ptr<std::vector<FString>> Heard;
};

TEST_F(CharacterSounds, EachGameplayEventRaisesItsOwnEvent)
{
    RaiseEveryCharacterEvent(*Player);
    // Eleven entries for eleven broadcasts, in the order raised: nine from combat, then the fall
    // death, then the instant damage.
    EXPECT_THAT(*Heard, ElementsAre("dodge started", "hit dodged", "guard entered", "guard exited", "attack animation", "block animation by " + Player->GetName(),
                                    "active frame entered", "active frame exited", "died", "died", "instant damage"));
}

TEST_F(CharacterSounds, InvincibilityStartsWithItsFirstCountAndEndsWithItsLast)
{
    // Loose tags are counted. Going from 0 to 1 starts invincibility, 1 to 2 and back to 1 raises
    // nothing, and 1 to 0 ends it.
    Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(*Heard, ElementsAre("invincibility started"));
    Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(*Heard, ElementsAre("invincibility started", "invincibility ended"));
}

TEST_F(CharacterSounds, AfterEndPlayNoEventReachesIt)
{
    // Only the sounds component goes. The player, its combat and its abilities stay and keep
    // raising events, so an empty list shows that the component let go of its bindings.
    Sounds->DestroyComponent();
    RaiseEveryCharacterEvent(*Player);
    Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(*Heard, IsEmpty());
}

TEST_F(CharacterSounds, ACharacterWhoseCombatRunsOnTheStubAIBindsNothing)
{
    // Switches the AI subsystem on for one scope. The destructor switches it off even when an
    // assertion leaves the test early, so the setting does not leak into later tests.
    struct FAIOnWhileSpawning
    {
        FAIOnWhileSpawning() { FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1"); }
        ~FAIOnWhileSpawning() { FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0"); }
    };
    AHumanoidNPCBase* Npc = nullptr;
    UCharacterSoundsComponent* NpcSounds = nullptr;
    {
        const FAIOnWhileSpawning AIOn;
        Npc = World()->SpawnActorDeferred<AHumanoidNPCBase>(nullptr, FTransform(FVector(300, 0, 0)));
        // Combat, sounds and the stub agent are all put in place before FinishSpawning, so the
        // character starts up with its combat already on the stub AI.
        Npc->AddComponentByClass(UNPCCombatComponent::StaticClass());
        NpcSounds = Cast<UCharacterSoundsComponent>(Npc->AddComponentByClass(UCharacterSoundsComponent::StaticClass()));
        auto* Agent = NewObject<UTestAIStub>(World());
        Agent->Pawn = Npc;
        Npc->StubComponent->SetStub(Agent);
        Npc->FinishSpawning(FTransform(FVector(300, 0, 0)));
        ASSERT_NE(Npc->FindComponentByClass<UCombatComponentBase>(), nullptr);
        // The precondition of the whole test: if combat did not use the stub AI, an empty list
        // would say nothing about this case.
        ASSERT_TRUE(Npc->FindComponentByClass<UCombatComponentBase>()->UsesStubAI());
    }
    // The listeners sit on the sounds component's own events, so they work here as for the player.
    // What is missing is the link from the character's events to the component.
    const auto NpcHeard = ListenToCharacterSounds(*NpcSounds);
    RaiseEveryCharacterEvent(*Npc);
    Npc->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(*NpcHeard, IsEmpty()) << "not even the fall-death, invincibility and damage events";
}
} // namespace
