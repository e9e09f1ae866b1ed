/*
 * Picks and loads the montages for petting a creature, keyed by creature type and by the side of
 * the creature the player stands on. The settings class does pure lookup and geometry on config
 * values; the latent action asks it for the side pair and the shared fallback data, then loads
 * everything in one asynchronous request. The factory has to store player and target before
 * Activate reads them. A finished run broadcasts its result first and only then marks the action
 * for destruction.
 */
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Abilities/Pet/PetDataLatentAction.h"
#include "Animation/AnimMontage.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Creatures/CreatureInterface.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"

QS_IMPLEMENT_STRUCT(FSyncMontageData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, PlayerMontage);
    QS_PROPERTY(S, TargetMontage);
})
QS_IMPLEMENT_STRUCT(FPetMontageData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, PetVoiceOver);
    QS_PROPERTY(S, AllowedRootHeightDifference);
    QS_PROPERTY(S, Front);
    QS_PROPERTY(S, Back);
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Fallback);
    QS_PROPERTY(S, TurnsMontage);
})
QS_IMPLEMENT_CLASS(UQuillstonePetSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, PetAbilityClass);
    QS_CONFIG_PROPERTY(C, PerCreaturePetData);
})
QS_IMPLEMENT_STRUCT(FPetLoadedData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, SyncDirection);
    QS_PROPERTY(S, PlayerMontage);
    QS_PROPERTY(S, PetMontage);
    QS_PROPERTY(S, PlayerFallbackMontage);
    QS_PROPERTY(S, PetFallbackMontage);
    QS_PROPERTY(S, PetTurnsMontage);
})
QS_IMPLEMENT_CLASS(UPetDataLatentAction, "Quillstone")

namespace
{
using QuillstoneShared::CreatureTypeOf;

// 45 degrees either way of a direction.
constexpr double SideLimit = 0.70710677;

// Drops Z so that a height difference or a tilted actor does not skew the angle tests. Vectors
// shorter than 1e-4 (squared length below 1e-8) become zero instead of being divided by almost
// nothing.
FVector HorizontalUnit(const FVector& V)
{
    const FVector Flat(V.X, V.Y, 0.0);
    return Flat.SizeSquared2D() < 1e-8 ? FVector::ZeroVector() : Flat * (1.0 / Flat.Size2D());
}
} // namespace

// The inverse of GetSyncDirection: returns the forward vector the target needs for the player to
// be on the given side. With the target along +X from the player, V is (1, 0), so Front gives (-1,
// 0), Back (1, 0), Left (0, -1) and Right (0, 1). A missing actor or a shared horizontal position
// gives a zero vector, which callers cannot use as a facing.
FVector UQuillstonePetSettings::GetTargetDirection(const AActor* InPlayer, const AActor* InTarget, ESyncDirection InSyncDirection)
{
    if (!InPlayer || !InTarget)
    {
        return FVector::ZeroVector();
    }
    const FVector V = HorizontalUnit(InTarget->GetActorLocation() - InPlayer->GetActorLocation());
    switch (InSyncDirection)
    {
    case ESyncDirection::Front:
        return V * -1.0;
    case ESyncDirection::Back:
        return V;
    case ESyncDirection::Left:
        return FVector(V.Y, -V.X, 0.0);
    default:
        return FVector(-V.Y, V.X, 0.0);
    }
}

// Both actors must be non-null; GetSideMontages checks that before it calls. The result depends on
// where the target faces, not on where the player looks.
ESyncDirection UQuillstonePetSettings::GetSyncDirection(const AActor* InPlayer, const AActor* InTarget)
{
    const FVector T = HorizontalUnit(InTarget->GetActorLocation() - InPlayer->GetActorLocation());
    const FVector F = HorizontalUnit(InTarget->GetActorForwardVector());
    const double D = T.Dot(F);
    if (D > SideLimit)
    {
        return ESyncDirection::Back;
    }
    if (D >= -SideLimit)
    {
        // The sign of this 2D cross product separates the two sides. For a target at the origin
        // facing +X and a player at (0, 100), T is (0, -1), D is 0 and the expression is 1, so
        // Right. Actors at the same spot give 0 and also end up as Right.
        return F.Y * T.X - F.X * T.Y >= 0.0 ? ESyncDirection::Right : ESyncDirection::Left;
    }
    return ESyncDirection::Front;
}

const FPetMontageData* UQuillstonePetSettings::FindPetData(FName CreatureType) const
{
    const auto It = PerCreaturePetData.find(CreatureType);
    return It != PerCreaturePetData.end() ? &It->second : nullptr;
}

float UQuillstonePetSettings::GetAllowedRootHeightDifference(FName CreatureType) const
{
    const FPetMontageData* Data = FindPetData(CreatureType);
    return Data ? Data->AllowedRootHeightDifference : 0.0f;
}

std::optional<std::pair<ESyncDirection, FSyncMontageData>> UQuillstonePetSettings::GetSideMontages(const AActor* InPlayer, const AActor* InTarget,
                                                                                                   FName CreatureType) const
{
    const FPetMontageData* Data = InPlayer && InTarget ? FindPetData(CreatureType) : nullptr;
    if (!Data)
    {
        return std::nullopt;
    }
    const ESyncDirection Side = GetSyncDirection(InPlayer, InTarget);
    // Side indexes this array, so its order has to follow the numeric values of ESyncDirection.
    const FSyncMontageData* Pairs[] = {&Data->Front, &Data->Back, &Data->Left, &Data->Right};
    return std::make_pair(Side, *Pairs[size_t(Side)]);
}

UPetDataLatentAction* UPetDataLatentAction::GetDirectionalPetData(const UObject* WorldContextObject, AActor* InPlayer, AActor* InTarget)
{
    auto* Action = NewObject<UPetDataLatentAction>();
    Action->Player = InPlayer;
    Action->Target = InTarget;
    Action->RegisterWithGameInstance(WorldContextObject);
    return Action;
}

void UPetDataLatentAction::Finish(bool bSuccess, const FPetLoadedData& Data)
{
    OnPetDataLoaded.Broadcast(bSuccess, Data);
    SetReadyToDestroy();
}

void UPetDataLatentAction::Activate()
{
    const UQuillstonePetSettings* Settings = GetDefault<UQuillstonePetSettings>();
    const FName CreatureType = CreatureTypeOf(Target.Get());
    std::vector<FSoftObjectPath> Paths;
    if (const auto Side = Settings->GetSideMontages(Player.Get(), Target.Get(), CreatureType))
    {
        Direction = Side->first;
        Directional = Side->second;
        Paths.push_back(Directional.PlayerMontage.ToSoftObjectPath());
        Paths.push_back(Directional.TargetMontage.ToSoftObjectPath());
    }
    // Looked up apart from the side pair, so the fallback pair and the turns montage are still
    // requested when no side could be worked out but the creature type has an entry.
    if (const FPetMontageData* Data = Settings->FindPetData(CreatureType))
    {
        Fallback = Data->Fallback;
        Turns = Data->TurnsMontage;
        Paths.push_back(Fallback.PlayerMontage.ToSoftObjectPath());
        Paths.push_back(Fallback.TargetMontage.ToSoftObjectPath());
        Paths.push_back(Turns.ToSoftObjectPath());
    }
    if (Paths.empty())
    {
        Finish(false, FPetLoadedData());
        return;
    }
    TWeakObjectPtr<UPetDataLatentAction> WeakThis(this);
    // The weak capture means a pending load does not keep the action alive. If the action is gone
    // when the load completes, nothing is broadcast.
    UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(Paths), [WeakThis]() {
        UPetDataLatentAction* Action = WeakThis.Get();
        if (!Action)
        {
            return;
        }
        FPetLoadedData Loaded;
        Loaded.SyncDirection = Action->Direction;
        Loaded.PlayerMontage = Action->Directional.PlayerMontage.Get();
        Loaded.PetMontage = Action->Directional.TargetMontage.Get();
        Loaded.PlayerFallbackMontage = Action->Fallback.PlayerMontage.Get();
        Loaded.PetFallbackMontage = Action->Fallback.TargetMontage.Get();
        Loaded.PetTurnsMontage = Action->Turns.Get();
        // Success depends on the fallback pair alone. Listeners must still check the directional
        // and turns montages for null when they are told true.
        Action->Finish(Loaded.PlayerFallbackMontage && Loaded.PetFallbackMontage, Loaded);
    });
}
