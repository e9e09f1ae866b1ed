/*
 * Adapts the generic AI stub to the game's combat, ability, weapon and community systems.
 * Initialize caches the pawn's combat component and capsule and the world's combat subsystem, and
 * later calls fall back to base class or default behaviour where one of these is absent. Other
 * methods turn focus abilities and bumps into AI events, drop weapons on death, manage
 * invulnerability and answer which bypass mode applies. Most state about the fight is read from
 * the AI board or from gameplay tags rather than stored here.
 */
#include "VantrelAIStub.h"
#include "CharDevAttributeSet.h"
#include "Cinematic/CinematicCharacter.h"
#include "CommunityController.h"
#include "Components/CombatComponentBase.h"
#include "Data/EnemyConfig.h"
#include "FocusAbilityBase.h"
#include "Items/ItemWeaponDataAsset.h"
#include "NPCCombatComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAIGameplayEffect_Invulnerability.h"
#include "VantrelAIService_Combat.h"
#include "VantrelAITags.h"
#include "VantrelCombatTags.h"
#include "VantrelWorldTags.h"
#include "Weapons/DroppedWeaponBase.h"
#include "Weapons/WeaponBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Character.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <unordered_map>

QS_IMPLEMENT_CLASS(UVantrelAIStub, "VantrelAI", [](auto& C) { C.template Interface<IOstraBypassInterface>(); })

namespace
{
// Agents within this distance (cm) hear of a focus ability.
constexpr float FocusAbilityReportRadius = 2000.0f;

// The objects already drawn in the current frame of one world: the guard-area debug lists, kept per world.
struct FGuardAreasDebugFrame
{
    uint64 Frame = 0;
    // The pointers are only compared, never followed, so an entry may outlive its object within
    // the frame.
    std::vector<const UObject*> Drawn;
};

// One table for all stubs, created on first use. Separate entries per world keep two worlds with
// different frame counters from clearing each other's lists.
std::unordered_map<const UWorld*, FGuardAreasDebugFrame>& GuardAreasDebugFrames()
{
    static std::unordered_map<const UWorld*, FGuardAreasDebugFrame> Frames;
    return Frames;
}
} // namespace

UCombatSubsystem* UVantrelAIStub::FindCombatSubsystem() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
}

// Agents with the Corvant soldier tag add the level offset attribute of their pawn to the base
// level. The attribute's fraction is dropped and the sum is made in int32, so a negative offset
// works too: level 20 with an offset of -2.5 gives 18.
uint8 UVantrelAIStub::GetLevel() const
{
    const uint8 Level = UOstraAIStub::GetLevel();
    if (!HasTag(TAG_Dovor_IsCorvantSoldier))
    {
        return Level;
    }
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetPawn(), true);
    if (!Abilities)
    {
        return Level;
    }
    return uint8(int32(Level) + int32(Abilities->GetNumericAttribute(UCharDevAttributeSet::GetSoldierLevelOffsetAttribute())));
}

// The radius of the enemy configuration replaces the base class's value whenever the combat
// component has one.
float UVantrelAIStub::GetCombatDistanceRadius() const
{
    const auto* Npc = Cast<UNPCCombatComponent>(CombatComponent.Get());
    if (Npc && Npc->EnemyConfig)
    {
        return Npc->EnemyConfig->DistanceCapsuleRadius;
    }
    return UOstraAIStub::GetCombatDistanceRadius();
}

float UVantrelAIStub::GetAdditionalTimeBetweenAttacks() const
{
    const FAILevelScalingModifiers* Row = UVantrelAIConfig::FindLevelScalingRow(this);
    return Row ? Row->AdditionalTimeBetweenAttacks : 0.0f;
}

void UVantrelAIStub::RefreshCombatService()
{
    if (!IsInCombat())
    {
        return;
    }
    FOstraAIService* Service = FindService(TAG_OstraAI_Service_Combat);
    // The service is found by tag alone, so its type is checked before the static_cast; another
    // service type under the same tag is left untouched.
    if (Service && Service->ServiceType && Service->ServiceType->IsChildOf(FVantrelAIService_Combat::StaticStruct()))
    {
        static_cast<FVantrelAIService_Combat*>(Service)->ResetCombat();
    }
}

void UVantrelAIStub::OnDeath()
{
    UWorld* World = GetWorld();
    // Weapons are dropped before the base class handles the death, and only while the board is not
    // yet marked dead, so a further call for a dead agent drops nothing more.
    if (World && EquipmentProxy && AIBoard && !AIBoard->bIsDead)
    {
        UCombatSubsystem* Combat = CombatSubsystem.Get();
        UClass* DroppedClass = ADroppedWeaponBase::StaticClass();
        // The configured class is used only if it is already loaded and is a dropped weapon class;
        // otherwise the native class stands in, so a weapon still drops.
        if (UClass* Loaded = Combat ? Combat->LoadedDroppedWeaponClass.Get() : nullptr; Loaded && Loaded->IsChildOf(ADroppedWeaponBase::StaticClass()))
        {
            DroppedClass = Loaded;
        }
        // Only the yaw is taken over, so the dropped actors start level. All weapons of the agent
        // spawn at this one spot.
        const FTransform Where(FRotator(0.0, GetStubYaw(), 0.0), GetStubLocation());
        for (AActor* Actor : EquipmentProxy->GetWeaponActors())
        {
            auto* Weapon = Cast<AWeaponBase>(Actor);
            // A weapon without a data asset or mesh has nothing to show on the ground and is
            // skipped; the others still drop.
            if (!Weapon || !Weapon->WeaponDataAsset || Weapon->WeaponDataAsset->GetWeaponMesh().IsNull())
            {
                continue;
            }
            if (auto* Dropped = Cast<ADroppedWeaponBase>(World->SpawnActor(DroppedClass, Where)))
            {
                Dropped->InitFromWeapon(Weapon);
            }
        }
    }
    UOstraAIStub::OnDeath();
}

// Registers the configured unarmed weapons with the equipment proxy first, so that they are in
// place when the base class stows or draws. If the base class fails although an unarmed weapon was
// set, the agent is switched to fist fighting and the call still counts as a success.
bool UVantrelAIStub::StowOrDrawWeapon(bool bDraw)
{
    if (!AIBoard)
    {
        return false;
    }
    const UVantrelAIConfig* Config = UVantrelAIConfig::FindForStub(this);
    if (!EquipmentProxy || !Config)
    {
        return UOstraAIStub::StowOrDrawWeapon(bDraw);
    }
    bool bUnarmedSet = false;
    // The class must be loaded and be a weapon class, or it is passed over; the same holds for
    // each override below.
    if (UClass* Unarmed = Config->UnarmedCombatWeapon.Get(); Unarmed && Unarmed->IsChildOf(AWeaponBase::StaticClass()))
    {
        EquipmentProxy->SetDefaultUnarmedWeapon(Unarmed);
        bUnarmedSet = true;
    }
    for (const auto& [Tag, WeaponClass] : Config->UnarmedCombatWeaponOverrides)
    {
        if (UClass* Class = WeaponClass.Get(); Class && Class->IsChildOf(AWeaponBase::StaticClass()))
        {
            EquipmentProxy->SetUnarmedWeaponOverride(Tag, Class);
            bUnarmedSet = true;
        }
    }
    if (UOstraAIStub::StowOrDrawWeapon(bDraw))
    {
        return true;
    }
    // Without an unarmed weapon there is nothing to fight with instead, so the failure is passed
    // on.
    if (!bUnarmedSet)
    {
        return false;
    }
    // Character state, combat mode and weapon are set together, so that code reading any one of
    // them sees the same unarmed stance.
    BP_SetCharacterState(TAG_OstraAI_CharacterState_Combat_Hand2Hand);
    AIBoard->CombatMode = TAG_OstraAI_CombatMode_Hand2Hand;
    AIBoard->Weapon = TAG_OstraAI_Weapon_Fists;
    return true;
}

// Has no effect while the agent has no pawn or its controller is not a community controller.
void UVantrelAIStub::RequestQuickActionPointExit()
{
    APawn* Spawned = GetPawn();
    if (auto* Controller = Spawned ? Cast<ACommunityController>(Spawned->GetController()) : nullptr)
    {
        Controller->SetDesiredAbortMode(ECommunityActionAbortMode::JumpToFastOut);
    }
}

bool UVantrelAIStub::IsInCinematicMode() const
{
    const auto* Cinematic = Cast<ACinematicCharacter>(GetPawn());
    return Cinematic && Cinematic->IsInCinematicMode();
}

void UVantrelAIStub::AddInvulnerability(UObject* Source)
{
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetPawn(), true);
    if (!Abilities)
    {
        return;
    }
    FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
    // The source is stored with the effect because RemoveInvulnerability finds it again by that
    // source; the same object must be passed to both.
    Context.AddSourceObject(Source);
    const FGameplayEffectSpecHandle Spec = Abilities->MakeOutgoingSpec(UVantrelAIGameplayEffect_Invulnerability::StaticClass(), 1.0f, Context);
    if (Spec.IsValid())
    {
        Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

void UVantrelAIStub::RemoveInvulnerability(UObject* Source)
{
    if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetPawn(), true))
    {
        // The query names both the effect and its source, so invulnerability given by another
        // source stays. If two sources have each added one, the agent remains invulnerable until
        // both have removed theirs.
        FGameplayEffectQuery Query;
        Query.EffectDefinition = UVantrelAIGameplayEffect_Invulnerability::StaticClass();
        Query.EffectSource = Source;
        Abilities->RemoveActiveEffects(Query);
    }
}

void UVantrelAIStub::Initialize()
{
    // The base class is initialised before the pawn is asked for its components.
    UOstraAIStub::Initialize();
    APawn* Spawned = GetPawn();
    // A pawn without a combat component leaves this null, and GetCombatDistanceRadius then uses
    // the base class's radius.
    CombatComponent = Spawned ? Spawned->FindComponentByClass<UCombatComponentBase>() : nullptr;
    CombatSubsystem = FindCombatSubsystem();
    const auto* Character = Cast<ACharacter>(Spawned);
    Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
}

void UVantrelAIStub::HandleAbilityCommitted(UGameplayAbility* Ability) { OnFocusAbilityUsed(Ability); }

// Tells nearby agents that a focus ability was used. Abilities of other kinds, and focus types
// other than magic and vampire, are not reported.
void UVantrelAIStub::OnFocusAbilityUsed(UGameplayAbility* Ability)
{
    const auto* Focus = Cast<UFocusAbilityBase>(Ability);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!Focus || !AI)
    {
        return;
    }
    FGameplayTag EventTag;
    bool bFriendsOfUserOnly = false;
    switch (Focus->GetFocusAbilityType())
    {
    case EFocusAbilityType::Magic:
        EventTag = TAG_OstraAI_Event_Combat_OpponentUsedSpell;
        break;
    case EFocusAbilityType::Vampire:
        // A shadowstep bite is news for the user's friends, as an ally being drunk; any other
        // vampire ability is reported as an opponent's skill.
        bFriendsOfUserOnly = Focus->AbilityTags.HasTag(TAG_Abilities_ShadowstepBite);
        EventTag = bFriendsOfUserOnly ? TAG_OstraAI_Event_Combat_AllyDrunk : TAG_OstraAI_Event_Combat_OpponentUsedVampireSkill;
        break;
    default:
        return;
    }
    const UOstraAIStub* User = UOstraAISubsystem::GetAIStubFromActor(Focus->GetAvatarActorFromActorInfo());
    std::vector<UOstraAIStub*> Near;
    // The search is centred on this stub, not on the ability's user, though the two can be the
    // same.
    AI->GetStubsInRange(GetStubLocation(), FocusAbilityReportRadius, Near);
    FOstraAIEvent Event;
    Event.EventTag = EventTag;
    for (UOstraAIStub* Other : Near)
    {
        // This stub is always left out. Suppose the user, a friend of the user and an enemy are
        // near and the user is another stub: a bite is reported to the friend only, while a spell
        // is reported to all three.
        if (Other == this || (bFriendsOfUserOnly && (Other == User || AI->GetAttitude(Other, User) != EOstraAIAttitude::Friendly)))
        {
            continue;
        }
        AI->ReportEventToStub(Other, Event);
    }
}

// Returns true for the first caller per object, world and frame, so that agents sharing an object
// draw it once. If three agents ask for the same object in frame 120, the first gets true and the
// others false; in frame 121 the first to ask gets true again.
bool UVantrelAIStub::ClaimGuardAreasDebugDraw(const UObject* Shared) const
{
    FGuardAreasDebugFrame& Frame = GuardAreasDebugFrames()[GetWorld()];
    const uint64 Now = GetWorld() ? GetWorld()->GetFrameCounter() : 0;
    // The list is cleared by the first call in a new frame, so no separate reset per frame is
    // needed.
    if (Frame.Frame != Now)
    {
        Frame.Frame = Now;
        Frame.Drawn.clear();
    }
    if (std::find(Frame.Drawn.begin(), Frame.Drawn.end(), Shared) != Frame.Drawn.end())
    {
        return false;
    }
    Frame.Drawn.push_back(Shared);
    return true;
}

void UVantrelAIStub::DrawGuardAreasDebug()
{
    const UCombatSubsystem* Combat = CombatSubsystem.Get();
    if (!Combat || !Combat->bDrawGuardAreas || !AIBoard)
    {
        return;
    }
    // The arena and the combat group draw themselves through ClaimGuardAreasDebugDraw; the board names neither until
    // combat arenas and combat groups exist, so nothing is drawn yet.
}

EOstraBypassMode UVantrelAIStub::GetBypassMode() const
{
    // The first rule that applies wins. Only a ready agent (initialised and not let go), with a board that allows it
    // and away from its community object, takes part.
    const UOstraAIBoard* Board = GetAIBoard();
    // The pawn is tested first, so an agent without a valid pawn takes no part whatever its board
    // says.
    if (!IsValid(GetPawn()) || !IsReady() || !Board || Board->bBypassOff ||
        IsUsingCurrentCommunityObject())
    {
        return EOstraBypassMode::None;
    }
    // An agent forced back to its guard area is not treated as fighting, even in combat, and goes
    // on to the modes below. Once the flag is removed, Combat applies again.
    if (IsInCombat() && !HasTag(TAG_OstraAI_Flag_ForceReturnToGuardArea))
    {
        return EOstraBypassMode::Combat;
    }
    // This tag is read from the board, whereas the forced return flag above is read from the stub.
    return Board->HasTag(TAG_OstraAI_Bypassing_Mode_FullCapsule) ? EOstraBypassMode::FullCapsule : EOstraBypassMode::Bypass;
}

ACharacter* UVantrelAIStub::GetBypassCharacter() const { return IsValid(GetPawn()) ? Cast<ACharacter>(GetPawn()) : nullptr; }

// Starts a sidestep reaction to the given side, unless the character has a weapon in hand or
// carries a torch. True means that the action was requested; whether it plays is not checked.
bool UVantrelAIStub::StartBypassReaction(bool bToRight)
{
    FGameplayTagContainer Held;
    Held.AddTag(TAG_Combat_WeaponInHand);
    Held.AddTag(TAG_Traversal_Torch);
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetBypassCharacter(), true);
    // Either of the two tags is enough to refuse. A character without an ability system can hold
    // neither, so its reaction goes ahead.
    if (Abilities && Abilities->HasAnyMatchingGameplayTags(Held))
    {
        return false;
    }
    FGameplayTagContainer Action;
    Action.AddTag(TAG_OstraAI_Action_Reaction_Bypass);
    Action.AddTag(bToRight ? TAG_OstraAI_Direction_Right : TAG_OstraAI_Direction_Left);
    PerformDynamicAction(Action);
    return true;
}

// Reports that this agent was bumped. The event goes to the AI subsystem as a whole rather than to
// one stub, so the payload has to say which agent it concerns.
void UVantrelAIStub::NotifyBumped()
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAI_WithStub_Payload Payload;
        Payload.Stub = this;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_Bypassing_Bumped;
        Event.Payload = FInstancedStruct::Make(Payload);
        AI->ReportEvent(std::move(Event));
    }
}
