// The NPCs' hit-sound, whoosh and hit-effect fragments and the scripted impact sounds of the combat helper.
#include "AI/Actions/QuillstoneAIActionFragments.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "ActorStubDoubles.h"
#include "Audio/Combat/AudioCharacterCombatHelper.h"
#include "CombatAudioTestFixture.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/SimpleCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Data/CombatAction.h"
#include "VantrelAIStubEquipmentProxy.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "Weapons/WeaponBase.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
QS_DEFINE_NATIVE_TAG(TAG_HitFeedbackTest_Fist, "Audio.Weapon.HitFeedbackTestFist");
QS_DEFINE_NATIVE_TAG(TAG_HitFeedbackTest_Body, "Audio.Body.HitFeedbackTestBody");
// Set only as the default body. The one weapon entry is keyed on the other body tag, so posting
// that entry's event proves the tag came from the NPC's definition.
QS_DEFINE_NATIVE_TAG(TAG_HitFeedbackTest_DefaultBody, "Audio.Body.HitFeedbackTestDefault");
QS_DEFINE_NATIVE_TAG(TAG_HitFeedbackTest_Family, "Audio.NPC.HitFeedbackTestFamily");
} // namespace

// A weapon that keeps the responses its hits met: the effect it would play for each.
class AHitFeedbackRecordingWeapon : public AWeaponBase
{
    QS_CLASS(AHitFeedbackRecordingWeapon, AWeaponBase)
public:
    // Does not call the base class, so the hit leaves nothing but this entry. Entries pile up
    // until a test clears them.
    void NotifyAttackImpact(const FAttackData&, const FAttackData& Response, const FVector&, bool) override { Responses.push_back(Response); }
    std::vector<FAttackData> Responses;
};

QS_IMPLEMENT_CLASS(AHitFeedbackRecordingWeapon, "QuillstoneTests")

class UHitFeedbackTestDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UHitFeedbackTestDefinition, UVantrelNPCDefinition)
public:
    // Set in the constructor, so the class default object carries the tags as well. The fixture
    // relies on that when it gives the agent the default object as its definition.
    UHitFeedbackTestDefinition()
    {
        AudioBodyTag = TAG_HitFeedbackTest_Body;
        AudioTag = TAG_HitFeedbackTest_Family;
    }
};

QS_IMPLEMENT_CLASS(UHitFeedbackTestDefinition, "QuillstoneTests")

namespace
{
class HitFeedbackFragments : public FCombatAudioTest
{
protected:
    // The order matters throughout: the base set-up provides the sound data filled in here, the
    // data is complete before the characters spawn, and the stubs come last because they point at
    // the pawns.
    void SetUp() override
    {
        FCombatAudioTest::SetUp();
        HitData->AttackStrengthRtpc = Sound<UAkRtpc>("Attack_Strength");
        HitData->NPCWasHitNormal = Switch("Npc_Hit", "Normal");
        HitData->NPCWasHitEnder = Switch("Npc_Hit", "Ender");
        FWeaponToBodyTypeKey FistOnBody;
        FistOnBody.WeaponSoundTag = TAG_HitFeedbackTest_Fist;
        FistOnBody.BodyAudioTag = TAG_HitFeedbackTest_Body;
        // The only weapon and body pair with an event of its own. Any other combination has to end
        // in one of the fallbacks below, which differ in name so that the log shows which was
        // taken.
        HitData->NPCWasHit[FistOnBody].FirstEvent = Sound<UAkAudioEvent>("Hit_Fist_Body");
        HitData->FallbackMCToNPCToBodyHit = Sound<UAkAudioEvent>("Hit_MC_Fallback");
        HitData->FallbackNPCToNPCToBodyHit = Sound<UAkAudioEvent>("Hit_NPC_Fallback");
        HitData->NPCWasCriticalHit = Sound<UAkAudioEvent>("Critical");
        HitData->FallbackParry = Sound<UAkAudioEvent>("Parry_Fallback");
        HitData->DefaultNpcBodyTag = TAG_HitFeedbackTest_DefaultBody;
        WeaponData->NPCWhooshEvent = Sound<UAkAudioEvent>("Whoosh_NPC");
        // The NPC's family has its own whoosh beside the default one, so a test can remove this
        // entry to reach the default.
        WeaponData->NPCWhooshEvents = {{TAG_HitFeedbackTest_Family, Sound<UAkAudioEvent>("Whoosh_Family")}};
        WeaponData->NPCWhooshResetSwitch = Switch("Whoosh", "None");
        WeaponData->WhooshWeaponSwitches = {{TAG_HitFeedbackTest_Fist, Switch("Whoosh", "Fist")}};
        CharacterData->CombatFocusRTPC = Sound<UAkRtpc>("Combat_Focus");

        UOVAudioComponent* PlayerRoot = nullptr;
        Player = SpawnPlayer(PlayerRoot);
        // Spawning is deferred because the audio component, the reference to it and the definition
        // must all be there before FinishSpawning runs.
        auto* NpcActor = World()->SpawnActorDeferred<AHumanoidNPCBase>(nullptr, FTransform());
        NpcRoot = Cast<UOVAudioComponent>(NpcActor->AddComponentByClass(UOVAudioComponent::StaticClass()));
        NpcRoot->SetCanBeVirtualised(false);
        // The actor finds its audio root by the component's name, so the component has to be
        // created first.
        NpcActor->AkRootComponentRef.ComponentProperty = FName(NpcRoot->GetName());
        NpcActor->SetDefinitionClass(UHitFeedbackTestDefinition::StaticClass());
        NpcActor->FinishSpawning(FTransform());
        Npc = NpcActor;
        CompleteCacheLoads();

        Fist = World()->SpawnActor<AHitFeedbackRecordingWeapon>();
        Fist->WeaponSoundTag = TAG_HitFeedbackTest_Fist;
        Agent = StubFor(Npc);
        Agent->Definition = GetDefault<UHitFeedbackTestDefinition>();
        PlayerAgent = StubFor(Player);
        // A character that is not the player, so its blows count as an NPC's.
        OtherAgent = StubFor(World()->SpawnActor<ASimpleCharacter>());
        Context = NewObject<UOstraAIActionExecutionContext>(Agent);
        Context->AIStub = Agent;
    }
    // Gives a stub only a board and a pawn. It has no equipment, and a test that needs a weapon in
    // the agent's hand must arm it first.
    UTestAIStub* StubFor(APawn* Pawn)
    {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Stub->Pawn = Pawn;
        return Stub;
    }
    // Packs a hit into the form in which the board keeps it. The time decides which of two
    // recorded hits is the newer, and a null weapon stands for a blow without one.
    static FOstraAIEvent HitBy(UOstraAIStub* Attacker, UOstraAIStub* Target, AActor* Weapon, FGameplayTag Strength, float Time)
    {
        FOstraAI_AttackHit_Payload Payload;
        Payload.Attacker = Attacker;
        Payload.Target = Target;
        Payload.OverlappingWeaponActor = Weapon;
        Payload.AttackStrength = Strength;
        FOstraAIEvent Event;
        Event.Payload = FInstancedStruct::Make(Payload);
        Event.TimeStamp = Time;
        return Event;
    }
    // The agent holds the fist in its hand.
    void ArmAgent()
    {
        auto* Proxy = NewObject<UVantrelAIStubEquipmentProxy>(Agent);
        Proxy->SpawnedWeapons[FName("hand_r")] = Fist;
        Agent->EquipmentProxy = Proxy;
    }
    // Looked up anew at each call, because the component does not exist before the first whoosh
    // makes it.
    UOVAudioComponent* FistEmitter() const { return Fist->FindComponentByClass<UOVAudioComponent>(); }
    template <typename TFragment>
    void Start(const TFragment& Fragment)
    {
        // Switching the log off and on again starts it empty, so a later look at the calls finds
        // only those of this fragment. Emitter states set earlier stay in force.
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        FOstraAIActionFragmentInstanceData Instance;
        EXPECT_FALSE(Fragment.Start(*Context, Instance)) << "it never fails its action";
    }
    // Runs one hit sound of the given kind and answers the calls made on the NPC's audio root, in
    // order. It restarts the log first for the same reason as Start.
    std::vector<FString> Play(FQuillstoneAIActionFragment_HitSoundType Type)
    {
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        FQuillstoneAIActionFragment_HitSound Fragment;
        Fragment.CombatSoundEventType = Type;
        FOstraAIActionFragmentInstanceData Instance;
        EXPECT_FALSE(Fragment.Start(*Context, Instance));
        return Calls(NpcRoot);
    }
    AQuillstonePlayerCharacter* Player = nullptr;
    APawn* Npc = nullptr;
    UOVAudioComponent* NpcRoot = nullptr;
    AHitFeedbackRecordingWeapon* Fist = nullptr;
    UTestAIStub* Agent = nullptr;
    UTestAIStub* PlayerAgent = nullptr;
    UTestAIStub* OtherAgent = nullptr;
    UOstraAIActionExecutionContext* Context = nullptr;
};

TEST_F(HitFeedbackFragments, TheHitSoundSetsItsKindAndStrengthBeforeTheEventChosenByWeaponBodyAndAttacker)
{
    using EType = FQuillstoneAIActionFragment_HitSoundType;
    const FGameplayTag Light = TAG_OstraAI_Strength_Light, Medium = TAG_OstraAI_Strength_Medium, Strong = TAG_OstraAI_Strength_Strong;
    struct FCase
    {
        const char* Name;
        EType Type;
        // The hit the NPC received and the one it dealt. A default event stands for none.
        FOstraAIEvent OnMe, ByMe;
        std::vector<FString> Expected;
    };
    // The rows depend on their order, since all use the same emitter and an unchanged switch is
    // not sent again. The second row sets Ender, so the third must send Normal once more and the
    // fourth must not. Light, Medium and Strong appear as 1, 2 and 3, and no two successive
    // strengths sent are equal, so each one shows up in the log.
    const std::vector<FCase> Cases = {
        {"the player's fist on the body", EType::Hit, HitBy(PlayerAgent, Agent, Fist, Medium, 1.0f), {},
         {"switch Npc_Hit=Normal", "rtpc Attack_Strength=2", "post Hit_Fist_Body"}},
        {"an ender", EType::HitEnder, HitBy(PlayerAgent, Agent, Fist, Strong, 1.0f), {}, {"switch Npc_Hit=Ender", "rtpc Attack_Strength=3", "post Hit_Fist_Body"}},
        {"an NPC's blow without an entry of its own", EType::Hit, HitBy(OtherAgent, Agent, Fist, Medium, 1.0f), {},
         {"switch Npc_Hit=Normal", "rtpc Attack_Strength=2", "post Hit_NPC_Fallback"}},
        {"a blow of no weapon, its kind unchanged and so not sent again", EType::Hit, HitBy(PlayerAgent, Agent, nullptr, Light, 1.0f), {},
         {"rtpc Attack_Strength=1", "post Hit_MC_Fallback"}},
        {"equal times take the hit on the NPC", EType::Parry, HitBy(PlayerAgent, Agent, Fist, Medium, 2.0f), HitBy(Agent, PlayerAgent, nullptr, Strong, 2.0f),
         {"rtpc Attack_Strength=2", "post Parry_Fallback"}},
        {"the NPC's own later hit wins", EType::Parry, HitBy(PlayerAgent, Agent, Fist, Medium, 1.0f), HitBy(Agent, PlayerAgent, nullptr, Strong, 2.0f),
         {"rtpc Attack_Strength=3", "post Parry_Fallback"}},
        {"a critical hit posts only its flavour", EType::CriticalHitFlavor, HitBy(PlayerAgent, Agent, Fist, Medium, 1.0f), {}, {"post Critical"}},
        {"an NPC's attack parried by this NPC", EType::AttackParry, HitBy(OtherAgent, Agent, nullptr, Light, 1.0f), {}, {"rtpc Attack_Strength=1", "post Parry_Fallback"}},
        {"an attack parry against the player is the player's to sound", EType::AttackParry, {}, HitBy(Agent, PlayerAgent, nullptr, Medium, 1.0f), {}},
        {"no hit at all", EType::Hit, {}, {}, {}},
    };
    for (const FCase& Case : Cases)
    {
        // Both events are written for each row, also when empty; otherwise a hit from the row
        // before could still win by its time.
        Agent->Board->RecentEvents.AttackHitMe = Case.OnMe;
        Agent->Board->RecentEvents.MyAttackHitEnemy = Case.ByMe;
        EXPECT_THAT(Play(Case.Type), ElementsAreArray(Case.Expected)) << Case.Name;
    }
}

TEST_F(HitFeedbackFragments, TheHelperPostsTheBodyHitOnlyOnAGameCharacterAndMarksEnders)
{
    AActor* Humanoid = Npc;
    UOVAudioComponent* Root = NpcRoot;
    // The creature gets an audio root just like the NPC's, so its empty log below is due to its
    // kind and not to a missing emitter.
    auto* Creature = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
    auto* CreatureRoot = Cast<UOVAudioComponent>(Creature->AddComponentByClass(UOVAudioComponent::StaticClass()));
    CreatureRoot->SetCanBeVirtualised(false);
    Creature->AkRootComponentRef.ComponentProperty = FName(CreatureRoot->GetName());
    Creature->FinishSpawning(FTransform());
    // Clears what spawning may have logged; the counts below then cover only the helper's calls.
    FAkAudioDevice::Get()->SetCallLogEnabled(false);
    FAkAudioDevice::Get()->SetCallLogEnabled(true);

    // The player without a weapon in hand strikes with no weapon tag; the definition names the body.
    FWeaponToBodyTypeKey NoWeaponOnBody;
    NoWeaponOnBody.BodyAudioTag = TAG_HitFeedbackTest_Body;
    // Makes sure that no entry matches an empty weapon tag with this body, so the player's
    // fallback must be chosen. Erasing a key that is not there does nothing.
    HitData->NPCWasHit.erase(NoWeaponOnBody);
    UAudioCharacterCombatHelper::PostAAImpactSounds(Humanoid, Player);
    UAudioCharacterCombatHelper::SetImpactTypeEnder(Humanoid);
    EXPECT_THAT(Calls(Root), ElementsAreArray({"post Hit_MC_Fallback", "switch Npc_Hit=Ender"}));

    // A creature is no game character of that kind; a missing actor is nobody.
    UAudioCharacterCombatHelper::PostAAImpactSounds(Creature, Player);
    UAudioCharacterCombatHelper::PostAAImpactSounds(Humanoid, nullptr);
    UAudioCharacterCombatHelper::SetImpactTypeEnder(nullptr);
    EXPECT_THAT(Calls(CreatureRoot), IsEmpty());
    // Still the two calls from before: neither the missing attacker nor the missing target added
    // one.
    EXPECT_EQ(Calls(Root).size(), 2u);
}
TEST_F(HitFeedbackFragments, TheWhooshSetsFocusAndSwitchesBeforeTheFamilysEventOnTheWeaponSlot)
{
    FQuillstoneAIActionFragment_WhooshSound Whoosh;
    // Without a weapon in hand there is no slot to sound on.
    Start(Whoosh);
    // Nothing was created, and the fragment still did not fail its action, as Start checks.
    EXPECT_EQ(FistEmitter(), nullptr);

    ArmAgent();
    Start(Whoosh);
    UOVAudioComponent* Emitter = FistEmitter();
    ASSERT_NE(Emitter, nullptr);
    // The sound has to come from the weapon's slot and not from the character's audio root.
    EXPECT_EQ(Emitter->GetAttachParent(), Fist->WeaponSoundSlot);
    // Outside combat the NPC is one the player deals with: focus 1. The emitter is made by this whoosh, so the sound
    // engine takes its states as it registers: the switch group's last value, then the focus.
    EXPECT_THAT(Calls(Emitter), ElementsAreArray({"switch Whoosh=Fist", "rtpc Combat_Focus=1", "post Whoosh_Family"}));
    EXPECT_TRUE(Emitter->bAutoDestroy);

    // A family without an entry of its own whooshes with the default; the slot's emitter is reused, the reset comes
    // before the weapon's switch, and the unchanged focus is not sent again.
    WeaponData->NPCWhooshEvents.clear();
    Start(Whoosh);
    // The same pointer shows that no second emitter was attached to the slot.
    EXPECT_EQ(FistEmitter(), Emitter);
    EXPECT_THAT(Calls(Emitter), ElementsAreArray({"switch Whoosh=None", "switch Whoosh=Fist", "post Whoosh_NPC"}));
}

TEST_F(HitFeedbackFragments, TheHitEffectPlaysOnTheAttackersWeaponWithTheResponseOfItsKind)
{
    using EKind = EQuillstoneAIActionFragment_StandardHitVFX_Type;
    UCombatComponentBase* PlayerCombat = Player->FindComponentByClass<UCombatComponentBase>();
    ASSERT_NE(PlayerCombat, nullptr);
    // Two separate objects, so that comparing pointers below tells which of them the effect
    // picked.
    PlayerCombat->BlockAction = NewObject<UCombatAction>(World(), nullptr, FName("HitFeedbackBlock"));
    PlayerCombat->ParryAction = NewObject<UCombatAction>(World(), nullptr, FName("HitFeedbackParry"));
    // The effect is played by the weapon in the attacker's current attack, so this has to be set
    // as well as the weapon named in the hit.
    PlayerCombat->CurrentAttack.Weapon = Fist;
    UCombatComponentBase* NpcCombat = Npc->FindComponentByClass<UCombatComponentBase>();
    // Clears the recorder first, so the answer holds only what this one effect caused. It is
    // returned as a copy and stays valid when the next run clears the list.
    const auto Play = [this](EKind Kind) {
        Fist->Responses.clear();
        FQuillstoneAIActionFragment_StandardHitVFX Effect;
        Effect.VFXType = Kind;
        Start(Effect);
        return Fist->Responses;
    };

    EXPECT_TRUE(Play(EKind::Block).empty()) << "no hit on the NPC";
    Agent->Board->RecentEvents.AttackHitMe = HitBy(PlayerAgent, Agent, Fist, TAG_OstraAI_Strength_Medium, 1.0f);
    // Block must answer with the block action and Parry with the parry action; running both in one
    // loop also shows that the second does not keep the first one's choice.
    for (const auto& [Kind, Action] : {std::pair(EKind::Block, PlayerCombat->BlockAction), std::pair(EKind::Parry, PlayerCombat->ParryAction)})
    {
        const std::vector<FAttackData> Responses = Play(Kind);
        // Stops the test here if nothing was recorded, since the next lines read the first
        // element.
        ASSERT_EQ(Responses.size(), 1u);
        EXPECT_EQ(Responses[0].Action, Action);
        // The response belongs to the one who was hit: its instigator is the NPC's combat
        // component, not the attacker's.
        EXPECT_EQ(Responses[0].Instigator, NpcCombat);
    }
    // An attacker without a combat component, or without a weapon, plays nothing.
    PlayerCombat->CurrentAttack.Weapon = nullptr;
    // The hit on the board still names the fist, so the empty result shows that the weapon is
    // taken from the attacker's current attack.
    EXPECT_TRUE(Play(EKind::Parry).empty());
    // This attacker has no combat component to take a weapon from, although its hit also names the
    // fist.
    Agent->Board->RecentEvents.AttackHitMe = HitBy(OtherAgent, Agent, Fist, TAG_OstraAI_Strength_Medium, 1.0f);
    EXPECT_TRUE(Play(EKind::Hit).empty());
}
} // namespace
