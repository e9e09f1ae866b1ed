/*
 * Turns the player's blood bar into a hunger level and acts on changes of it. Initialize loads the
 * table, ability and effect data; BindToPlayerBlood then hooks the blood value and the vampire
 * tag, and both events go through UpdateHungerLevel before they notify their listeners. The rows
 * keyed by level answer for the effects and for the roll that loses control. The effects override
 * is separate state that leaves the real level alone. The reflection data, two console commands
 * and the random transform of the urge effect are also here.
 */
#include "VampireHungerSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "VampireHungerEffectDataAsset.h"
#include "VampireUrgeEffectDataAsset.h"
#include "VantrelVampireHungerSettings.h"
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "BloodBarComponent.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelPlayerTags.h"
#include "Abilities/GameplayAbility.h"
#include "Core/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "Core/Random.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cstdlib>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelVampireHunger)
QS_IMPLEMENT_STRUCT(FVampireHungerRow, "VantrelVampireHunger", [](auto& S) {
    QS_PROPERTY(S, VampireHungerLevel);
    QS_PROPERTY(S, ChanceToLoseControl);
    QS_PROPERTY(S, ChromaticAberrationStrength);
    QS_PROPERTY(S, VampireUrgeEffect);
    QS_PROPERTY(S, AlwaysVisibleVampireUrgeEffect);
})
QS_IMPLEMENT_STRUCT(FBloodBarVampireHungerSegments, "VantrelVampireHunger", [](auto& S) {
    QS_PROPERTY(S, MediumHunger);
    QS_PROPERTY(S, HighHunger);
})
QS_IMPLEMENT_STRUCT(FVampireHungerPostProcessSettings, "VantrelVampireHunger", [](auto& S) {
    QS_PROPERTY(S, PostProcessMaterial);
    QS_PROPERTY(S, ParametersCollection);
    QS_PROPERTY(S, FadeInTime);
    QS_PROPERTY(S, FadeOutTime);
})
QS_IMPLEMENT_STRUCT(FVampireHungerLevelPostProcessSettings, "VantrelVampireHunger", [](auto& S) {
    QS_PROPERTY(S, Opacity);
    QS_PROPERTY(S, Intensity);
})
QS_IMPLEMENT_CLASS(UVampireHungerEffectDataAsset, "VantrelVampireHunger", [](auto& C) {
    QS_PROPERTY(C, General);
    QS_PROPERTY(C, LevelSettings);
})
QS_IMPLEMENT_CLASS(UVampireUrgeEffectDataAsset, "VantrelVampireHunger", [](auto& C) {
    QS_PROPERTY(C, EffectTimerTick);
    QS_PROPERTY(C, ReplaceInRange);
    QS_PROPERTY(C, ReplaceDurationRange);
    QS_PROPERTY(C, RedRange);
    QS_PROPERTY(C, GreenBlueRange);
    QS_PROPERTY(C, AlphaRange);
    QS_PROPERTY(C, OffsetXRange);
    QS_PROPERTY(C, OffsetYRange);
    QS_PROPERTY(C, ScaleXRange);
    QS_PROPERTY(C, ScaleYRange);
    QS_PROPERTY(C, ShearXRange);
    QS_PROPERTY(C, ShearYRange);
})
QS_IMPLEMENT_CLASS(UVantrelVampireHungerSettings, "VantrelVampireHunger", [](auto& C) {
    // Ties the config properties below to the Game configuration; the data assets above use plain
    // properties instead.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, VampireHungerDefinitions);
    QS_CONFIG_PROPERTY(C, VampireHungerAbility);
    QS_CONFIG_PROPERTY(C, VampireHungerEffectData);
    QS_CONFIG_PROPERTY(C, HungerPerBloodSegments);
})
QS_IMPLEMENT_CLASS(UVampireHungerSubsystem, "VantrelVampireHunger")

namespace
{
// Console commands bring no world context, so the subsystem is reached through the engine. Null
// before an engine or game instance exists, and the commands then do nothing.
UVampireHungerSubsystem* RunningGameHunger()
{
    UGameInstance* GameInstance = GEngine ? GEngine->GameInstance : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVampireHungerSubsystem>() : nullptr;
}

// "OverrideHungerEffects Alpha A B": levels by name or number; a missing argument keeps the default of its
// parameter (0, Low, High).
EVampireHunger ParseLevel(const std::vector<FString>& Args, size_t Index, EVampireHunger Default)
{
    if (Index >= Args.size())
    {
        return Default;
    }
    const int64 Named = StaticEnum<EVampireHunger>()->GetValueByName(Args[Index]);
    // A name wins over a number. Text that is neither reads as 0 through atoi and so gives level
    // number 0, not Default.
    const int64 Number = Named != INDEX_NONE ? Named : std::atoi(Args[Index].c_str());
    // Max is a bound and not a level: a negative number, or one at Max or above, falls back to
    // Default.
    return Number >= 0 && Number < int32(EVampireHunger::Max) ? EVampireHunger(Number) : Default;
}

FAutoConsoleCommand OverrideHungerEffectsCommand(
    "OverrideHungerEffects", "OverrideHungerEffects Alpha LevelA LevelB: shows the blend of two hunger levels' effects.",
    FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
        if (UVampireHungerSubsystem* Hunger = RunningGameHunger())
        {
            // The arguments start after the command's name, so the alpha is the first. Unreadable
            // text counts as 0, and the value is not clamped.
            const float Alpha = Args.empty() ? 0.0f : float(std::atof(Args[0].c_str()));
            Hunger->OverrideHungerEffects(Alpha, ParseLevel(Args, 1, EVampireHunger::Low), ParseLevel(Args, 2, EVampireHunger::High));
        }
    }));
FAutoConsoleCommand ClearHungerEffectsOverrideCommand("ClearHungerEffectsOverride", "Shows the current hunger level's effects again.", [] {
    if (UVampireHungerSubsystem* Hunger = RunningGameHunger())
    {
        Hunger->ClearHungerEffectsOverride();
    }
});

// Built on first use and shared; GetVampireHungerRow returns a copy of it.
const FVampireHungerRow& DefaultRow()
{
    static const FVampireHungerRow Row;
    return Row;
}

// min + r (max - min), r one draw of the shared generator.
double Draw(const FVector2D& Range) { return Range.X + (double(FMath::Rand() & 0x7FFF) / 32767.0) * (Range.Y - Range.X); }
} // namespace

FWidgetTransform UVampireUrgeEffectDataAsset::GetRandomWidgetTransform(const UObject*, const UVampireUrgeEffectDataAsset* UrgeEffect)
{
    FWidgetTransform Transform;
    // Without an asset the transform keeps its default values and no random number is drawn.
    if (!UrgeEffect)
    {
        return Transform;
    }
    // Draw keeps the low 15 bits of the generator, 0 to 32767, so both ends of a range can come
    // up: for -10 to 30, a draw of 0 gives -10 and 32767 gives 30. Each axis has its own draw, so
    // X and Y vary independently.
    Transform.Translation.X = Draw(UrgeEffect->OffsetXRange);
    Transform.Translation.Y = Draw(UrgeEffect->OffsetYRange);
    Transform.Scale.X = Draw(UrgeEffect->ScaleXRange);
    Transform.Scale.Y = Draw(UrgeEffect->ScaleYRange);
    Transform.Shear.X = Draw(UrgeEffect->ShearXRange);
    Transform.Shear.Y = Draw(UrgeEffect->ShearYRange);
    // The rotation is fixed at zero; only offset, scale and shear vary.
    Transform.Angle = 0.0f;
    return Transform;
}

UVampireHungerSubsystem* UVampireHungerSubsystem::Get(const UObject* WorldContextObject)
{
    return GetSubsystem<UVampireHungerSubsystem>(WorldContextObject);
}

// Loads synchronously, so the data is in place before a player is bound. Each asset may be
// missing: the pointers stay null and the users check or pass on the null.
void UVampireHungerSubsystem::Initialize(FSubsystemCollectionBase&)
{
    const UVantrelVampireHungerSettings* Settings = UVantrelVampireHungerSettings::Get();
    LoadedVampireHungerTable = Settings->VampireHungerDefinitions.LoadSynchronous();
    const UScriptStruct* RowStruct = LoadedVampireHungerTable ? LoadedVampireHungerTable->GetRowStruct() : nullptr;
    // The rows are read as FVampireHungerRow, so a table of another row type must be skipped. The
    // map then stays empty and lookups give the default row.
    if (RowStruct && RowStruct->IsChildOf(FVampireHungerRow::StaticStruct()))
    {
        // Keyed by each row's own level: a later row of a level replaces an earlier one.
        LoadedVampireHungerTable->ForeachRow<FVampireHungerRow>("VampireHunger", [this](FName, const FVampireHungerRow& Row) {
            HungerLevelEntryMap[Row.VampireHungerLevel] = Row;
        });
    }
    UClass* Ability = Settings->VampireHungerAbility.LoadSynchronous();
    // A class that is not a gameplay ability is dropped here, so TryActivateHungerAbility need
    // only test for null.
    LoadedVampireHungerAbility = Ability && Ability->IsChildOf(UGameplayAbility::StaticClass()) ? Ability : nullptr;
    LoadedVampireHungerEffectData = Settings->VampireHungerEffectData.LoadSynchronous();
}

bool UVampireHungerSubsystem::CheckVampireHungerThreshold(EVampireHunger RequiredHunger, EVampireHungerCondition Condition) const
{
    // Relies on the enumerators being declared from least to most hungry. At a level equal to
    // RequiredHunger, Below is false and the other condition is true.
    return Condition == EVampireHungerCondition::Below ? VampireHungerLevel < RequiredHunger : VampireHungerLevel >= RequiredHunger;
}

FVampireHungerRow UVampireHungerSubsystem::GetVampireHungerRow(EVampireHunger InLevel) const
{
    const auto It = HungerLevelEntryMap.find(InLevel);
    return It != HungerLevelEntryMap.end() ? It->second : DefaultRow();
}

void UVampireHungerSubsystem::OverrideHungerEffects(float InLerpAlpha, EVampireHunger InHungerEffectA, EVampireHunger InHungerEffectB)
{
    // All the override's values are stored before the broadcast, so listeners read a complete
    // state.
    HungerEffectsOverrideLerpValue = InLerpAlpha;
    bOverrideHungerEffects = true;
    HungerEffectsOverrideLerpA = InHungerEffectA;
    HungerEffectsOverrideLerpB = InHungerEffectB;
    OnActiveHungerEffectsOverrideChanged.Broadcast();
}

void UVampireHungerSubsystem::ClearHungerEffectsOverride()
{
    // A second clear stays silent. The two levels and the alpha keep their last values, so readers
    // must look at the flag first.
    if (bOverrideHungerEffects)
    {
        bOverrideHungerEffects = false;
        OnActiveHungerEffectsOverrideChanged.Broadcast();
    }
}

void UVampireHungerSubsystem::BindToPlayerBlood(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    APlayerState* State = Controller ? Controller->PlayerState : nullptr;
    APawn* Pawn = State ? State->GetPawn() : nullptr;
    // Returning here leaves an earlier binding and the current level as they were.
    if (!IsValid(Pawn))
    {
        return;
    }
    PlayerPawn = Pawn;
    UBloodBarComponent* Bar = State->FindComponentByClass<UBloodBarComponent>();
    BloodBar = Bar;
    if (Bar)
    {
        // Takes off the earlier binding first, so that binding twice to the same bar does not call
        // the handler twice for one change.
        Bar->OnBloodValueChanged.Remove(BloodValueHandle);
        BloodValueHandle = Bar->OnBloodValueChanged.AddUObject(this, &UVampireHungerSubsystem::OnBloodValueChanged);
    }
    UVantrelAbilitySystemComponent* Abilities = UVantrelAbilitySystemComponent::GetVantrelAbilitySystemComponent(Pawn);
    PlayerAbilitySystem = Abilities;
    if (Abilities)
    {
        VampireTagHandle = Abilities->RegisterGameplayTagEvent(TAG_Player_IsVampire).AddUObject(this, &UVampireHungerSubsystem::OnIsVampireTagChanged);
        // The event reports changes, so a tag the pawn already carries is read directly.
        // OnIsPlayerVampireChanged is not broadcast for it.
        bIsPlayerVampire = Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire);
        if (bIsPlayerVampire)
        {
            TryActivateHungerAbility();
        }
    }
    // Sets the level silently, so whoever needs it after binding has to read it.
    UpdateHungerLevel();
}

// Takes both handlers off and forgets the player. The vampire flag and the level keep their last
// values until something computes them again.
void UVampireHungerSubsystem::UnbindFromPlayerBlood()
{
    // The bar may be gone before the end of play; its handle is then simply dropped.
    if (UBloodBarComponent* Bar = BloodBar.Get())
    {
        Bar->OnBloodValueChanged.Remove(BloodValueHandle);
    }
    BloodValueHandle.Reset();
    BloodBar.Reset();
    PlayerPawn.Reset();
    if (UVantrelAbilitySystemComponent* Abilities = PlayerAbilitySystem.Get())
    {
        Abilities->UnregisterGameplayTagEvent(VampireTagHandle, TAG_Player_IsVampire);
    }
    // Reset after the unregistering above, which still needs the handle.
    VampireTagHandle.Reset();
    PlayerAbilitySystem.Reset();
}

void UVampireHungerSubsystem::UpdateHungerLevel()
{
    const UBloodBarComponent* Bar = BloodBar.Get();
    // Without the vampire tag or a live blood bar there is no hunger, and the level falls back to
    // Low.
    if (!bIsPlayerVampire || !Bar)
    {
        VampireHungerLevel = EVampireHunger::Low;
        return;
    }
    const auto& Thresholds = UVantrelVampireHungerSettings::Get()->HungerPerBloodSegments;
    // The thresholds depend on how many segments the bar has in total; a count without an entry
    // gives Low.
    const auto It = Thresholds.find(Bar->GetSegmentCount());
    if (It == Thresholds.end())
    {
        VampireHungerLevel = EVampireHunger::Low;
        return;
    }
    // A level exactly at a threshold is the hungrier one.
    const float Segments = Bar->GetCurrentBloodBarsScaled();
    // The hungriest level is tested first, as a value under HighHunger is normally under
    // MediumHunger too. With HighHunger 1 and MediumHunger 2, 1.0 segments give High, 1.5 Medium
    // and 2.5 Low. HighHunger must be below MediumHunger, or Medium is never reached.
    VampireHungerLevel = Segments <= It->second.HighHunger     ? EVampireHunger::High
                         : Segments <= It->second.MediumHunger ? EVampireHunger::Medium
                                                               : EVampireHunger::Low;
}

void UVampireHungerSubsystem::OnBloodValueChanged()
{
    // Taken before the update overwrites it; blood changes that stay within one level are not
    // announced.
    const EVampireHunger OldLevel = VampireHungerLevel;
    UpdateHungerLevel();
    if (VampireHungerLevel != OldLevel)
    {
        OnVampireHungerLevelChanged.Broadcast(VampireHungerLevel);
    }
}

void UVampireHungerSubsystem::OnIsVampireTagChanged(const FGameplayTag, int32 NewCount)
{
    const bool bVampire = NewCount > 0;
    // The count can move while the tag stays, for example from 1 to 2, and this is no change of
    // state.
    if (bVampire == bIsPlayerVampire)
    {
        return;
    }
    // Listeners of the vampire change read the level themselves; its change is not announced here.
    bIsPlayerVampire = bVampire;
    // Needs the new flag set above, and must run before the broadcast so that listeners find the
    // matching level. Losing the tag makes it Low.
    UpdateHungerLevel();
    OnIsPlayerVampireChanged.Broadcast(bVampire);
    // Gaining the tag starts the ability; losing it does not end the ability here.
    if (bVampire)
    {
        TryActivateHungerAbility();
    }
}

// Does nothing when the ability system is gone or no valid ability class was loaded.
void UVampireHungerSubsystem::TryActivateHungerAbility() const
{
    UVantrelAbilitySystemComponent* Abilities = PlayerAbilitySystem.Get();
    if (Abilities && LoadedVampireHungerAbility)
    {
        Abilities->TryActivateAbilityByClass(LoadedVampireHungerAbility, true);
    }
}

bool UVampireHungerSubsystem::RollLoseControl(const UObject* WorldContextObject)
{
    const UVampireHungerSubsystem* Hunger = Get(WorldContextObject);
    if (!Hunger)
    {
        return false;
    }
    // Missing data is no reason to lose control: a level without a row never does.
    const auto It = Hunger->HungerLevelEntryMap.find(Hunger->VampireHungerLevel);
    // GetVampireHungerRow is not used for this, because its default row has a chance of 1 and
    // would lose control at every roll.
    if (It == Hunger->HungerLevelEntryMap.end())
    {
        return false;
    }
    const float Chance = It->second.ChanceToLoseControl;
    bool bLost = false;
    // A certain loss is decided without a draw, since the roll below can be exactly 1 and would
    // then not be less than a chance of 1.
    if (Chance >= 1.0f)
    {
        bLost = true;
    }
    else if (Chance > 0.0f)
    {
        // The roll runs from 0 to 1 in steps of 1/32767. With a chance of 0.25, draws 0 to 8191
        // lose control and 8192 is the first that does not. A chance of 0 or less draws nothing
        // and never loses.
        const float Roll = float(FMath::Rand() & 0x7FFF) / 32767.0f;
        bLost = Roll < Chance;
    }
    if (bLost)
    {
        UGameInstance* GameInstance = Hunger->GetGameInstance();
        // A missing achievements subsystem skips the report but does not change the result; each
        // lost roll reports again.
        if (auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr)
        {
            Achievements->UnlockAchievementById(FName("ACH_Primal_Instinct"), 100.0f);
        }
    }
    return bLost;
}
