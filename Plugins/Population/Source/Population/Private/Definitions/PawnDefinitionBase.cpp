/*
 * Applies NPC definitions to stubs and pawns, lists the assets they need, and settles how long a
 * spawn waits and at which level it happens. GetSpawnMontage is shared: asset gathering uses it to
 * load the montage, and the spawn delay uses it to tell whether there is an animation to stagger.
 * Level and delay are worked out from the arguments, the world's level service, settings and class
 * defaults, without storing anything in the definition.
 */
#include "Definitions/PawnDefinitionBase.h"
#include "NPCLevelServiceInterface.h"
#include "Framework/World.h"
#include "ActorStub.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Animation/AnimMontage.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Core/Random.h"
#include "CommunityRow.h"
#include "Object/ClassRegistration.h"
#include "PopulationConsoleVariables.h"
#include "PopulationSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UPawnDefinitionBase, "Population", [](auto& C) {
    QS_PROPERTY(C, DefaultLookSourceSocketTag);
    QS_PROPERTY(C, DefaultLookTargetSocketTag);
})

QS_IMPLEMENT_CLASS(UCommunityNPCDefinitionBase, "Population", [](auto& C) {
    QS_PROPERTY(C, PawnClass);
    QS_PROPERTY(C, AIDefinition);
    QS_PROPERTY(C, AIReactions);
    QS_PROPERTY(C, AIFaction);
    QS_PROPERTY(C, AITags);
    QS_PROPERTY(C, bIsBoss);
    QS_PROPERTY(C, AdditionSpawnTraceHeight);
    QS_PROPERTY(C, BloodVFXToReplaceInVantrelAnimNotifies);
    QS_PROPERTY(C, BodyType);
    QS_PROPERTY(C, SpawnMontage);
})

void UPawnDefinitionBase::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const { NotifyDefinedNPC(Pawn); }

void UPawnDefinitionBase::NotifyDefinedNPC(APawn& Pawn) const
{
    // Only pawns that implement the interface are told their definition class; others pass
    // untouched.
    if (auto* Defined = Cast<IDefinedNPCInterface>(&Pawn))
    {
        Defined->SetDefinitionClass(GetClass());
    }
}

void UCommunityNPCDefinitionBase::ApplyToStub(UActorStub& Stub) const
{
    UPawnDefinitionBase::ApplyToStub(Stub);
    Stub.SetPawnClass(PawnClass);
    Stub.SetBodyTypeName(BodyType);
}

void UCommunityNPCDefinitionBase::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UPawnDefinitionBase::GatherAssetsToLoad(Stub, InOutAssets);
    InOutAssets.push_back(PawnClass.ToSoftObjectPath());
    if (!AIDefinition.IsNull())
    {
        InOutAssets.push_back(AIDefinition.ToSoftObjectPath());
    }
    if (!AIReactions.IsNull())
    {
        InOutAssets.push_back(AIReactions.ToSoftObjectPath());
    }
    // Resolved through the stub, so that the montage loaded is the one a row or stub override
    // picks, not just the definition's own.
    if (const TSoftObjectPtr<UAnimMontage> Montage = GetSpawnMontage(Stub); !Montage.IsNull())
    {
        InOutAssets.push_back(Montage.ToSoftObjectPath());
    }
}

TSoftObjectPtr<UAnimMontage> UCommunityNPCDefinitionBase::GetSpawnMontage(const UActorStub* Stub) const
{
    // The row wins over the stub's override, which wins over the definition's own montage. A null
    // stub goes straight to the last.
    if (Stub && Stub->Row && !Stub->Row->SpawnMontage.IsNull())
    {
        return Stub->Row->SpawnMontage;
    }
    if (Stub)
    {
        if (TSoftObjectPtr<UAnimMontage> Entry = Stub->GetSpawnMontageOverride(); !Entry.IsNull())
        {
            return Entry;
        }
    }
    return SpawnMontage;
}

// Returns true while the spawn has to wait. Delay holds the state: 0 or less means no wait, up to
// MaxSpawnDelay is a running countdown, and anything above marks a wait not yet decided. With
// limits of 0.5 and 2 and a montage to play, a Delay of 5 and a StaggerTimer of 0 spawns at once
// and sets the timer to 2; the next stub with a Delay of 5 then draws a wait between 0.5 and 2.
bool UCommunityNPCDefinitionBase::UpdateAnimatedSpawnDelay(float& StaggerTimer, float& Delay, const UClass* DefinitionClass, const UActorStub* Stub,
                                                           float FrameTime)
{
    using namespace PopulationCVars;
    if (Delay <= 0.0f)
    {
        return false;
    }
    if (Delay <= MaxSpawnDelay)
    {
        Delay -= FrameTime;
        return Delay > 0.0f;
    }
    const auto* Definition = DefinitionClass && DefinitionClass->IsChildOf(StaticClass()) ? static_cast<const UCommunityNPCDefinitionBase*>(DefinitionClass->GetDefaultObject()) : nullptr;
    if (!Definition || Definition->GetSpawnMontage(Stub).IsNull())
    {
        Delay = 0.0f;
        return false;
    }
    if (StaggerTimer > 0.0f)
    {
        // The mask keeps 15 bits, so a draw of 0 gives MinSpawnDelay and 32767 gives
        // MaxSpawnDelay. Staying within the limits makes the next call count down instead of
        // drawing again.
        Delay = MinSpawnDelay + float(FMath::Rand() & 0x7FFF) / 32767.0f * (MaxSpawnDelay - MinSpawnDelay);
        return true;
    }
    Delay = 0.0f;
    // This method sets the timer but never lowers it; the caller's variable has to run down before
    // another animated spawn can skip the wait.
    StaggerTimer = MaxSpawnDelay;
    return false;
}

uint8 UCommunityNPCDefinitionBase::ComputeNPCLevelForStub(const UActorStub& Stub, const FVector& Place, const FSpawnLevelSettings& Settings) const
{
    const UWorld* World = Stub.GetWorld();
    const auto* Levels = World ? World->GetSubsystem<UNPCLevelServiceInterface>() : nullptr;
    // Without a world or level service the level starts at 0, which ends as 1 unless a modifier or
    // minimum raises it.
    int32 Level = Levels ? int32(Levels->GetLevelForPosition(bIsBoss ? 1 : 0, Place)) : 0;
    const auto& Modifiers = GetDefault<UPopulationSettings>()->SpawnLevelDifficultyModifiers;
    if (const auto Found = Modifiers.find(Settings.LevelModifier); Found != Modifiers.end())
    {
        // An easy modifier below level 0 stays at 0 (a wrapped byte would make the NPC the strongest).
        Level = std::clamp(Level + int32(Found->second), 0, 255);
    }
    // Bounds truncated to a level (a bound outside 0..255 or not a number holds at the nearest end).
    const auto AsLevel = [](float Bound) { return std::isnan(Bound) ? 0 : int32(std::clamp(Bound, 0.0f, 255.0f)); };
    if (Settings.MinLevel)
    {
        Level = std::max(Level, AsLevel(*Settings.MinLevel));
    }
    if (Settings.MaxLevel)
    {
        Level = std::min(Level, AsLevel(*Settings.MaxLevel));
    }
    if (Levels)
    {
        Level = std::min(Level, int32(Levels->GetMaxCharacterLevel()));
    }
    return uint8(std::max(Level, 1));
}
