// The NPC combat audio's combat-focus parameter.
#include "Audio/AudioNPCCombatComponent.h"
#include "CharacterAudioTestFixture.h"
#include "Characters/SimpleCharacter.h"

#include <functional>
#include <gmock/gmock.h>

using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
// Gives the character data a named focus parameter, so that what the component sends can be read
// back from the emitter as "rtpc Combat_Focus=" and a value.
class NPCCombatAudio : public FCharacterAudioTest
{
protected:
    void SetUp() override
    {
        FCharacterAudioTest::SetUp();
        CharacterData->CombatFocusRTPC = Sound<UAkRtpc>("Combat_Focus");
    }
    // An owner with a root emitter and the focus component, started once the cache is ready (or not).
    UAudioNPCCombatComponent* Start(bool bCacheReady)
    {
        // Spawning is deferred so that the emitter exists and is named as the audio root before
        // FinishSpawning completes the actor.
        auto* Owner = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
        Root = Cast<UOVAudioComponent>(Owner->AddComponentByClass(UOVAudioComponent::StaticClass()));
        Root->SetCanBeVirtualised(false);
        Owner->AkRootComponentRef.ComponentProperty = FName(Root->GetName());
        Owner->FinishSpawning(FTransform());
        if (bCacheReady)
        {
            // Done before the component is added, so its first evaluation finds the audio data.
            // Otherwise it starts without the data and sends nothing.
            CompleteCacheLoads();
        }
        return Cast<UAudioNPCCombatComponent>(Owner->AddComponentByClass(UAudioNPCCombatComponent::StaticClass()));
    }
    UOVAudioComponent* Root = nullptr;
};

// The focus is 0 while the character is in combat, is not a full attacker and is not targeted;
// otherwise it is 1. A value is sent only when it differs from the last one sent.
TEST_F(NPCCombatAudio, FocusIsZeroOnlyInCombatUnattackingAndUntargetedAndIsSentOnChangeOnly)
{
    using FStep = std::function<void(UAudioNPCCombatComponent&)>;
    const FStep InCombat = [](UAudioNPCCombatComponent& A) { A.SetInCombat(true); };
    const FStep OutOfCombat = [](UAudioNPCCombatComponent& A) { A.SetInCombat(false); };
    const FStep Attacking = [](UAudioNPCCombatComponent& A) { A.SetAttackerFocus(1.0f); };
    const FStep NotAttacking = [](UAudioNPCCombatComponent& A) { A.SetAttackerFocus(0.0f); };
    const FStep Targeted = [](UAudioNPCCombatComponent& A) { A.SetTargeted(true); };
    const FStep Untargeted = [](UAudioNPCCombatComponent& A) { A.SetTargeted(false); };
    struct FCase
    {
        const char* Name;
        std::vector<FStep> Steps;
        std::vector<FString> Expected; // after the start's own "1"
    };
    // In the targeted case, entering combat sends 0 and being targeted sends 1. Attacking keeps it
    // at 1, so nothing is sent, and losing the target changes nothing either, because the attack
    // alone still holds it at 1. An attacker focus of 0.5 leaves the value at 0, so it adds no
    // call.
    const std::vector<FCase> Cases = {
        {"out of combat stays 1, whatever the player looks at", {Untargeted, NotAttacking, OutOfCombat}, {}},
        {"a background fighter is 0, once", {InCombat, InCombat}, {"rtpc Combat_Focus=0"}},
        {"attacking the player lifts it, stopping drops it", {InCombat, Attacking, NotAttacking}, {"rtpc Combat_Focus=0", "rtpc Combat_Focus=1", "rtpc Combat_Focus=0"}},
        {"a targeted fighter is 1, and stays while it attacks", {InCombat, Targeted, Attacking, Untargeted}, {"rtpc Combat_Focus=0", "rtpc Combat_Focus=1"}},
        {"a half attacker focus is no attack", {InCombat, [](UAudioNPCCombatComponent& A) { A.SetAttackerFocus(0.5f); }}, {"rtpc Combat_Focus=0"}},
        {"leaving combat lifts it", {InCombat, OutOfCombat}, {"rtpc Combat_Focus=0", "rtpc Combat_Focus=1"}},
    };
    for (const FCase& Case : Cases)
    {
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        // Every case spawns its own owner, emitter and component, so neither the combat state nor
        // the last sent value carries over from the case before.
        UAudioNPCCombatComponent* Audio = Start(true);
        ASSERT_NE(Audio, nullptr);
        for (const FStep& Step : Case.Steps)
        {
            Step(*Audio);
        }
        std::vector<FString> Expected = {"rtpc Combat_Focus=1"}; // the first evaluation always sends
        Expected.insert(Expected.end(), Case.Expected.begin(), Case.Expected.end());
        EXPECT_THAT(Calls(Root), ElementsAreArray(Expected)) << Case.Name;
    }
}

TEST_F(NPCCombatAudio, WithoutTheAudioDataNothingCountsAsSentSoALaterCallSends)
{
    UAudioNPCCombatComponent* Audio = Start(false);
    ASSERT_NE(Audio, nullptr);
    Audio->SetInCombat(true);
    // -1 is neither of the two focus values, so it marks that nothing has been sent yet and the
    // next evaluation is sure to count as a change.
    EXPECT_EQ(Audio->GetLastSentCombatFocus(), -1.0f);
    EXPECT_THAT(Calls(Root), IsEmpty());
    CompleteCacheLoads();
    // The combat state was kept although it could not be sent, so this evaluation goes straight to
    // 0 with no 1 before it.
    Audio->UpdateCombatFocusRtpc();
    EXPECT_THAT(Calls(Root), ElementsAreArray({"rtpc Combat_Focus=0"}));
}
} // namespace
