// The character audio base components: water depth, speed and altitude parameters, and the simple creatures'
// damage, impact and death sounds.
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "Audio/AudioCharacterBaseComponent.h"
#include "Audio/AudioSimpleCharacterBaseComponent.h"
#include "CharacterAudioTestFixture.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/SimpleCharacter.h"
#include "Definitions/SimpleCharacterDefinition.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <cmath>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// The tags key the per-tag sound maps of the character data. The claw stands for a weapon and the
// wolf for a creature's own tag, so a test can tell which of the two a lookup used.
QS_DEFINE_NATIVE_TAG(TAG_CharAudioTest_Claw, "Audio.Weapon.CharAudioTestClaw");
QS_DEFINE_NATIVE_TAG(TAG_CharAudioTest_Wolf, "Audio.Creature.CharAudioTestWolf");
} // namespace

class UCharAudioTestWolfDefinition : public USimpleCharacterDefinition
{
    QS_CLASS(UCharAudioTestWolfDefinition, USimpleCharacterDefinition)
public:
    // The definition is how the wolf gets its own tag. A creature spawned without a definition has
    // no such entry and falls to the generic sounds.
    UCharAudioTestWolfDefinition() { AudioTag = TAG_CharAudioTest_Wolf; }
};

QS_IMPLEMENT_CLASS(UCharAudioTestWolfDefinition, "QuillstoneTests")

namespace
{
class CharacterAudioBase : public FCharacterAudioTest
{
protected:
    // A character of the class with a real root emitter named by its reference, as the character documents give it.
    template <typename T>
    T* SpawnWithRoot(UClass* Definition = nullptr)
    {
        // Spawning is deferred because the emitter and the reference to it must exist before
        // FinishSpawning finishes the character.
        auto* Character = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform());
        auto* Root = Cast<UOVAudioComponent>(Character->AddComponentByClass(UOVAudioComponent::StaticClass()));
        Root->SetCanBeVirtualised(false);
        // The reference finds the component by name, so it can be filled in only after the
        // component has been created and named.
        Character->AkRootComponentRef.ComponentProperty = FName(Root->GetName());
        if (Definition)
        {
            Character->SetDefinitionClass(Definition);
        }
        Character->FinishSpawning(FTransform());
        return Character;
    }
};

// The cases share one component and run in order, so each sees the depth the case before it left
// behind.
TEST_F(CharacterAudioBase, WaterDepthIsKeptUnclampedAndSentToTheRootWhileANonNumberIsRefused)
{
    // The parameter has to be in the data before CompleteCacheLoads, since the loads take what the
    // data holds by then.
    CharacterData->CharacterWaterDepthRtpc = Sound<UAkRtpc>("Character_Water_Depth");
    ASimpleCharacter* Creature = SpawnWithRoot<ASimpleCharacter>();
    CompleteCacheLoads();
    UAudioCharacterCommonBaseComponent* Audio = Creature->GetAudioCharacterCommonBaseComponent();
    ASSERT_NE(Audio, nullptr);
    EXPECT_FALSE(Audio->IsCharacterInWater());
    struct FCase
    {
        float Depth;
        float Kept;
        bool bInWater;
    };
    // 150 shows that no upper limit is applied. The NAN row expects 150 because a refused value
    // leaves the previous depth, and with it the in-water answer, as it was.
    for (const FCase& Case : {FCase{35.5f, 35.5f, true}, FCase{150.0f, 150.0f, true}, FCase{NAN, 150.0f, true}, FCase{0.0f, 0.0f, false}})
    {
        Audio->SetCharacterWaterDepth(Case.Depth);
        EXPECT_EQ(Audio->GetCharacterWaterDepth(), Case.Kept) << Case.Depth;
        EXPECT_EQ(Audio->IsCharacterInWater(), Case.bInWater) << Case.Depth;
    }
    // Four depths were set but three calls are expected: the refused one sends nothing.
    EXPECT_THAT(Calls(Creature->GetAudioCharacterRootComponent()),
                ElementsAre("rtpc Character_Water_Depth=35.5", "rtpc Character_Water_Depth=150", "rtpc Character_Water_Depth=0"));
}

// CompleteCacheLoads is deliberately absent here. The setter still stores the depth for the
// getter, but no call reaches the emitter.
TEST_F(CharacterAudioBase, BeforeTheCacheIsReadyTheDepthIsOnlyKept)
{
    CharacterData->CharacterWaterDepthRtpc = Sound<UAkRtpc>("Character_Water_Depth");
    ASimpleCharacter* Creature = SpawnWithRoot<ASimpleCharacter>();
    Creature->GetAudioCharacterCommonBaseComponent()->SetCharacterWaterDepth(20.0f);
    EXPECT_EQ(Creature->GetAudioCharacterCommonBaseComponent()->GetCharacterWaterDepth(), 20.0f);
    EXPECT_THAT(Calls(Creature->GetAudioCharacterRootComponent()), IsEmpty());
}

TEST_F(CharacterAudioBase, SpeedGoesToTheRootAndAltitudeToTheGlobalEmitterUnlessAskedOtherwise)
{
    AQuillstoneCharacterBase* Character = SpawnWithRoot<AQuillstoneCharacterBase>();
    UAudioCharacterBaseComponent* Audio = Character->AudioCharacterBaseComponent;
    ASSERT_NE(Audio, nullptr);
    Audio->SetCharacterSpeed(120.0); // no parameter named yet: nothing, and nothing resolved
    Audio->CharacterSpeedRTPC = Sound<UAkRtpc>("Character_Speed");
    Audio->CharacterAltitudeRTPC = Sound<UAkRtpc>("Character_Altitude");
    Audio->SetCharacterSpeed(240.0);
    Audio->SetCharacterSpeed(240.0); // unchanged: the emitter sends nothing
    // With bProvideAltitudeAsGlobalRtpc at its default the altitude goes out for every game
    // object. Clearing the switch below sends the next value, 4, to the root instead.
    Audio->SetCharacterAltitude(3.5);
    Audio->bProvideAltitudeAsGlobalRtpc = false;
    Audio->SetCharacterAltitude(4.0);
    EXPECT_THAT(Calls(Character->GetAudioCharacterRootComponent()), ElementsAre("rtpc Character_Speed=240", "rtpc Character_Altitude=4"));
    EXPECT_THAT(Calls(nullptr), ElementsAre("rtpc Character_Altitude=3.5")); // the global emitter sends for every game object
}

// Each event posts two sounds in a fixed order, the impact and then the damage or death. Impact
// and damage are looked up by the weapon's tag, death by the creature's own tag.
TEST_F(CharacterAudioBase, ACreaturesDamageImpactAndDeathFollowTheWeaponAndItsOwnTagImpactFirst)
{
    CharacterData->SimpleCharacterGenericDamage = Sound<UAkAudioEvent>("Play_Generic_Damage");
    CharacterData->SimpleCharacterGenericImpact = Sound<UAkAudioEvent>("Play_Generic_Impact");
    CharacterData->SimpleCharacterGenericDeath = Sound<UAkAudioEvent>("Play_Generic_Death");
    CharacterData->SimpleCharacterImpact[TAG_CharAudioTest_Claw] = Sound<UAkAudioEvent>("Play_Claw_Impact");
    // An entry that exists but names no sound counts like a missing one, so the wolf's claw damage
    // is expected as Play_Generic_Damage.
    CharacterData->SimpleCharacterDamage[TAG_CharAudioTest_Claw] = TSoftObjectPtr<UAkAudioEvent>(); // no path: generic
    CharacterData->SimpleCharacterDeath[TAG_CharAudioTest_Wolf] = Sound<UAkAudioEvent>("Play_Wolf_Death");
    // This entry would be heard if death were looked up by weapon. The wolf dies by the claw below
    // and must still play Play_Wolf_Death.
    CharacterData->SimpleCharacterDeath[TAG_CharAudioTest_Claw] = Sound<UAkAudioEvent>("Play_Unreached_Death");
    ASimpleCharacter* Wolf = SpawnWithRoot<ASimpleCharacter>(UCharAudioTestWolfDefinition::StaticClass());
    ASimpleCharacter* Other = SpawnWithRoot<ASimpleCharacter>();
    CompleteCacheLoads();

    // The second argument is the weapon's tag, the one the impact and damage lookups use.
    Wolf->OnSimpleCharacterDamagedEvent.Broadcast(FGameplayTag(), TAG_CharAudioTest_Claw);
    Other->OnSimpleCharacterDamagedEvent.Broadcast(FGameplayTag(), FGameplayTag());
    Wolf->OnSimpleCharacterDiedEvent.Broadcast(FGameplayTag(), TAG_CharAudioTest_Claw);
    // This takes the character's real death path instead of broadcasting by hand, and shows that
    // it raises the same event with an empty weapon tag.
    Other->KillCreature(0, 0); // a death with no weapon known
    EXPECT_THAT(Calls(Wolf->GetAudioCharacterRootComponent()), ElementsAre("post Play_Claw_Impact", "post Play_Generic_Damage", "post Play_Claw_Impact", "post Play_Wolf_Death"));
    EXPECT_THAT(Calls(Other->GetAudioCharacterRootComponent()),
                ElementsAre("post Play_Generic_Impact", "post Play_Generic_Damage", "post Play_Generic_Impact", "post Play_Generic_Death"));
}

// The generic impact and death sounds are both set, so silence comes from the state of the
// creature or component and not from missing sounds.
TEST_F(CharacterAudioBase, ACreatureDrunkFromDiesSilentlyAndAnEndedComponentHearsNothing)
{
    CharacterData->SimpleCharacterGenericImpact = Sound<UAkAudioEvent>("Play_Generic_Impact");
    CharacterData->SimpleCharacterGenericDeath = Sound<UAkAudioEvent>("Play_Generic_Death");
    ASimpleCharacter* Drunk = SpawnWithRoot<ASimpleCharacter>();
    ASimpleCharacter* Ended = SpawnWithRoot<ASimpleCharacter>();
    CompleteCacheLoads();
    // The drinking has to start before the death is broadcast, because its state at that moment is
    // what silences both sounds.
    UBloodDrinkableComponent::GetOrAddDrinkableComponent(Drunk)->StartBeingDrunk();
    Drunk->OnSimpleCharacterDiedEvent.Broadcast(FGameplayTag(), FGameplayTag());
    // Only the component ends while its character lives on, so the broadcast after it would still
    // reach a binding left behind.
    Ended->AudioSimpleCharacterComponent->EndPlay(EEndPlayReason::Destroyed);
    Ended->OnSimpleCharacterDiedEvent.Broadcast(FGameplayTag(), FGameplayTag());
    EXPECT_THAT(Calls(Drunk->GetAudioCharacterRootComponent()), IsEmpty());
    EXPECT_THAT(Calls(Ended->GetAudioCharacterRootComponent()), IsEmpty());
}
} // namespace
