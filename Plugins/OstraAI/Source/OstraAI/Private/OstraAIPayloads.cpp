/*
 * Registers the AI event and its payload structs with reflection, naming the fields exposed for
 * each, and recycles the tag containers of action payloads. When an action payload is destroyed,
 * its destructor passes its container to Give, which empties and stores it; Take hands it out
 * again later. This reuses the arrays' memory instead of allocating it anew. The store is shared
 * by the whole process and guarded by a spin lock.
 */
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimMontage.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Core/SpinLock.h"

#include <mutex>

QS_IMPLEMENT_STRUCT(FOstraAIEvent, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, Payload);
    QS_PROPERTY(S, TimeStamp);
    QS_PROPERTY(S, Recipient);
})
QS_IMPLEMENT_STRUCT(FOstraAI_Payload, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAI_WithStub_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, Stub); })
QS_IMPLEMENT_STRUCT(FOstraAI_Bool_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraAI_Name_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraAI_Name_Array_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOstraAI_Action_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Stub);
    QS_PROPERTY(S, ActionTag);
    QS_PROPERTY(S, Tags);
})

FOstraAI_Action_Payload::~FOstraAI_Action_Payload() { OstraAIActionTagRoom::Give(Tags); }

namespace
{
// Kept holds emptied containers waiting to be filled again. Take and Give both hold Guard while
// they touch it, and new code must do the same.
struct FTagRoomStore
{
    FSpinLock Guard{4000};
    std::vector<FGameplayTagContainer> Kept;
};
// Enough for the actions of every agent that end between two event dispatches in a busy frame.
constexpr size_t MaxKeptTagRooms = 64;

// Never destroyed: a payload may go while the program's statics do.
FTagRoomStore& TagRoomStore()
{
    // The language initialises a function's static once even when several threads arrive together,
    // so they all get the same store.
    static FTagRoomStore& Store = *new FTagRoomStore;
    return Store;
}
} // namespace

// Pops the container stored last. An empty store yields a new container, so callers need no
// special case; in both cases the result holds no tags, because Give resets before it stores.
FGameplayTagContainer OstraAIActionTagRoom::Take()
{
    FTagRoomStore& Store = TagRoomStore();
    std::scoped_lock Lock(Store.Guard);
    if (Store.Kept.empty())
    {
        return {};
    }
    FGameplayTagContainer Tags = std::move(Store.Kept.back());
    Store.Kept.pop_back();
    return Tags;
}

void OstraAIActionTagRoom::Give(FGameplayTagContainer& Tags)
{
    // A container with no memory in either array has nothing worth keeping, so it is turned away
    // before the lock is taken.
    if (Tags.GetGameplayTagArray().capacity() == 0 && Tags.GetParentTags().capacity() == 0)
    {
        return;
    }
    // Emptied before it is stored, so that the next user does not inherit old tags, and outside
    // the lock, to keep the locked part short.
    Tags.Reset();
    FTagRoomStore& Store = TagRoomStore();
    std::scoped_lock Lock(Store.Guard);
    // Once 64 are kept, a further container stays with its owner and its memory goes when the
    // owner does.
    if (Store.Kept.size() < MaxKeptTagRooms)
    {
        // The first store reserves space for all 64; later calls change nothing. After that,
        // push_back does not reallocate while the lock is held.
        Store.Kept.reserve(MaxKeptTagRooms);
        Store.Kept.push_back(std::move(Tags));
    }
}

QS_IMPLEMENT_STRUCT(FOstraAI_Attack_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Damage);
    QS_PROPERTY(S, Attacker);
    QS_PROPERTY(S, AttackType);
    QS_PROPERTY(S, AttackDirection);
    QS_PROPERTY(S, AttackStrength);
    QS_PROPERTY(S, Weapon);
    QS_PROPERTY(S, ActionTags);
    QS_PROPERTY(S, StartTime);
    QS_PROPERTY(S, bIsUnblockable);
    QS_PROPERTY(S, CustomParryWindowMultiplierPerAttack);
})
QS_IMPLEMENT_STRUCT(FOstraAI_AttackHit_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AttackActionId);
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, HitLocation);
    QS_PROPERTY(S, EffectTags);
    QS_PROPERTY(S, OverlappingWeaponActor);
    QS_PROPERTY(S, AttackData);
})
QS_IMPLEMENT_STRUCT(FOstraAI_AttackDefended_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Defender);
    QS_PROPERTY(S, DefenseType);
})
QS_IMPLEMENT_STRUCT(FOstraAI_CombatMode_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CombatModeTag);
    QS_PROPERTY(S, CombatMode);
})
QS_IMPLEMENT_STRUCT(FOstraAI_CombatStopped_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, bShouldSwitchToIdlePhase); })
QS_IMPLEMENT_STRUCT(FOstraAI_CharacterState_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, CharacterState); })
QS_IMPLEMENT_STRUCT(FOstraAI_WeaponEquipped_Payload, "OstraAI", [](auto& S) { QS_PROPERTY(S, Weapon); })
QS_IMPLEMENT_STRUCT(FOstraAI_TicketChanged_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, TicketTypeTag);
    QS_PROPERTY(S, Provider);
    QS_PROPERTY(S, Holder);
})
QS_IMPLEMENT_STRUCT(FOstraAI_AbilityCommited_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AbilityTag);
    QS_PROPERTY(S, Ability);
})
QS_IMPLEMENT_STRUCT(FOstraAI_AttitudeChanged_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, OtherStub);
    QS_PROPERTY(S, PreviousAttitude);
    QS_PROPERTY(S, NewAttitude);
})
QS_IMPLEMENT_STRUCT(FOstraAI_AttributeChanged_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, NewValue);
    QS_PROPERTY(S, OldValue);
})
QS_IMPLEMENT_STRUCT(FOstraAI_ExitedVats_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ExitMontage);
    QS_PROPERTY(S, StartTimeOffset);
    QS_PROPERTY(S, bBlendInstant);
})
QS_IMPLEMENT_STRUCT(FOstraAI_ItemStolen_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bAllowExtraPoliceSpawning);
    QS_PROPERTY(S, bAtRiskOfPunishment);
})
QS_IMPLEMENT_STRUCT(FOstraAI_HitFromWorldDirection_Payload, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, HitOrigin);
    QS_PROPERTY(S, ExtraTags);
})
