// The character sounds component raises one event per gameplay event of its character, and nothing after it ends.
#include "Audio/CharacterSoundsComponent.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/PlayerCombatComponent.h"
#include "EngineTestFixture.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

class UCharacterSoundsRecorder : public UCharacterSoundsComponent
{
    QS_CLASS(UCharacterSoundsRecorder, UCharacterSoundsComponent)
public:
    void OnDied() override { Heard.push_back("died"); }
    void OnInstantDamageReceived() override { Heard.push_back("instant damage"); }
    void OnAttackActiveFrameExited() override { Heard.push_back("active frame exited"); }
    void OnAttackActiveFrameEntered() override { Heard.push_back("active frame entered"); }
    void OnBlockAnimationTriggered(AActor* Defender) override { Heard.push_back(Defender ? "block animation by " + Defender->GetName() : "block animation"); }
    void OnAttackAnimationTriggered() override { Heard.push_back("attack animation"); }
    void OnGuardExited() override { Heard.push_back("guard exited"); }
    void OnGuardEntered() override { Heard.push_back("guard entered"); }
    void OnInvincibilityEnded() override { Heard.push_back("invincibility ended"); }
    void OnInvincibilityStarted() override { Heard.push_back("invincibility started"); }
    void OnHitDodged(AActor*, AActor*) override { Heard.push_back("hit dodged"); }
    void OnDodgeStarted() override { Heard.push_back("dodge started"); }
    std::vector<FString> Heard;
};

QS_IMPLEMENT_CLASS(UCharacterSoundsRecorder, "QuillstoneTests")

namespace
{
class CharacterSounds : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform());
        Sounds = Cast<UCharacterSoundsRecorder>(Player->AddComponentByClass(UCharacterSoundsRecorder::StaticClass()));
        Player->FinishSpawning(FTransform());
        ASSERT_NE(Sounds, nullptr);
        Combat = Player->GetPlayerCombatComponent();
        Fall = Player->FindComponentByClass<UFallDamageComponent>();
        Abilities = Player->GetAbilitySystemComponent();
        ASSERT_NE(Fall, nullptr);
    }
    // Every event the component listens to, once each, in the order of its events' list.
    void RaiseAll()
    {
        Combat->OnDodgeStarted.Broadcast();
        Combat->OnHitDodgedEvent.Broadcast(nullptr, Player);
        Combat->OnBlockStarted.Broadcast();
        Combat->OnBlockEnded.Broadcast();
        Combat->OnAttackMontagePlayed.Broadcast();
        Combat->OnAttackBlockedNative.Broadcast(Player);
        Combat->OnAttackHitWindowOpened.Broadcast();
        Combat->OnAttackHitWindowClosed.Broadcast();
        Combat->OnDiedEvent.Broadcast();
        Fall->OnFallDeath.Broadcast();
        Player->InstantDamageReceivedEvent.Broadcast();
    }
    AQuillstonePlayerCharacter* Player = nullptr;
    UCharacterSoundsRecorder* Sounds = nullptr;
    UPlayerCombatComponent* Combat = nullptr;
    UFallDamageComponent* Fall = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
};

TEST_F(CharacterSounds, EachGameplayEventRaisesItsOwnEvent)
{
    RaiseAll();
    EXPECT_THAT(Sounds->Heard, ElementsAre("dodge started", "hit dodged", "guard entered", "guard exited", "attack animation", "block animation by " + Player->GetName(),
                                           "active frame entered", "active frame exited", "died", "died", "instant damage"));
}

TEST_F(CharacterSounds, InvincibilityStartsWithItsFirstCountAndEndsWithItsLast)
{
    Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(Sounds->Heard, ElementsAre("invincibility started"));
    Abilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(Sounds->Heard, ElementsAre("invincibility started", "invincibility ended"));
}

TEST_F(CharacterSounds, AfterEndPlayNoEventReachesIt)
{
    Sounds->DestroyComponent();
    RaiseAll();
    Abilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_THAT(Sounds->Heard, IsEmpty());
}
} // namespace
