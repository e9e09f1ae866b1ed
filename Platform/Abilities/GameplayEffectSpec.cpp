/*
 * Turns an effect definition into a spec that can be applied, and fills the context that tells who
 * caused it. The constructor lists the attributes that modifiers and executions read, captures
 * those of the source, then computes the duration. Target entries stay uncaptured until
 * CaptureAttributes is called with the target's component. Copies of a context handle share one
 * context, so what one adds the others see. Caller-set magnitudes are only stored when set, so an
 * unlocked duration that depends on one changes only when CalculateDuration or SetLevel runs
 * afterwards.
 */
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "Framework/Actor.h"
#include "Framework/CollisionQueries.h"

QS_DEFINE_LOG_CATEGORY(LogAbilitySystem, Log);

// --- context ---

FGameplayEffectContextHandle UAbilitySystemGlobals::AllocGameplayEffectContext() { return FGameplayEffectContextHandle(std::make_shared<FGameplayEffectContext>()); }

// Replaces all four fields, the original instigator included, so a second call keeps nothing of
// the first. The spec constructor takes its source component from here, so call this before making
// the spec, or the source's tags and attributes are not captured.
void FGameplayEffectContextHandle::AddInstigator(AActor* InInstigator, AActor* InEffectCauser)
{
    if (!Data)
    {
        return;
    }
    Data->Instigator = InInstigator;
    Data->OriginalInstigator = InInstigator;
    Data->EffectCauser = InEffectCauser;
    Data->InstigatorAbilitySystemComponent = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(InInstigator, true);
}

void FGameplayEffectContextHandle::AddSourceObject(const UObject* NewSourceObject)
{
    if (Data)
    {
        // The context holds a non-const weak pointer, so the const is cast away and
        // GetSourceObject hands out a mutable object.
        Data->SourceObject = const_cast<UObject*>(NewSourceObject);
    }
}

void FGameplayEffectContextHandle::AddActors(const std::vector<AActor*>& InActors, bool bReset)
{
    if (!Data)
    {
        return;
    }
    if (bReset)
    {
        Data->Actors.clear();
    }
    for (AActor* Actor : InActors)
    {
        // Actors are appended as weak references without a check for duplicates, so adding one
        // twice lists it twice.
        Data->Actors.emplace_back(Actor);
    }
}

AActor* FGameplayEffectContextHandle::GetInstigator() const { return Data ? Data->Instigator.Get() : nullptr; }
AActor* FGameplayEffectContextHandle::GetEffectCauser() const { return Data ? Data->EffectCauser.Get() : nullptr; }
AActor* FGameplayEffectContextHandle::GetOriginalInstigator() const { return Data ? Data->OriginalInstigator.Get() : nullptr; }
UObject* FGameplayEffectContextHandle::GetSourceObject() const { return Data ? Data->SourceObject.Get() : nullptr; }
UAbilitySystemComponent* FGameplayEffectContextHandle::GetInstigatorAbilitySystemComponent() const
{
    return Data ? Data->InstigatorAbilitySystemComponent.Get() : nullptr;
}

void FGameplayEffectContextHandle::AddHitResult(const FHitResult& InHitResult, bool bReset)
{
    if (!Data)
    {
        return;
    }
    if (Data->HitResult && !bReset)
    {
        QS_LOG(LogAbilitySystem, Warning, "AddHitResult: the effect context holds a hit already; pass bReset to replace it");
        return;
    }
    // A fresh copy is allocated instead of writing into the old one, which is const. A pointer
    // obtained earlier from GetHitResult may dangle after a replacement.
    Data->HitResult = std::make_shared<const FHitResult>(InHitResult);
}

const FHitResult* FGameplayEffectContextHandle::GetHitResult() const { return Data ? Data->HitResult.get() : nullptr; }

void FGameplayEffectContextHandle::AddOrigin(const FVector& InOrigin)
{
    if (Data)
    {
        Data->WorldOrigin = InOrigin;
        Data->bHasWorldOrigin = true;
    }
}

std::vector<AActor*> FGameplayEffectContextHandle::GetActors() const
{
    std::vector<AActor*> Actors;
    if (Data)
    {
        for (const auto& Actor : Data->Actors)
        {
            // Actors that are gone are skipped, so the result can be shorter than what was added
            // and its indices need not match.
            if (Actor.IsValid())
            {
                Actors.push_back(Actor.Get());
            }
        }
    }
    return Actors;
}

// --- spec ---

FGameplayEffectSpec::FGameplayEffectSpec(const UGameplayEffect* InDef, float InLevel) : FGameplayEffectSpec(InDef, FGameplayEffectContextHandle(), InLevel) {}

// Only exactly -1 selects level 1; other values, 0 included, are kept as given. With a null
// definition nothing is captured and the duration stays 0.
FGameplayEffectSpec::FGameplayEffectSpec(const UGameplayEffect* InDef, const FGameplayEffectContextHandle& InContext, float InLevel)
    : Def(InDef), Level(InLevel == -1.0f ? 1.0f : InLevel), Context(InContext)
{
    if (!Def)
    {
        return;
    }
    auto AddCaptures = [this](const std::vector<FGameplayEffectAttributeCaptureDefinition>& Definitions) {
        for (const auto& Definition : Definitions)
        {
            AddCaptureDefinition(Definition);
        }
    };
    for (const FGameplayModifierInfo& Modifier : Def->Modifiers)
    {
        const FGameplayEffectModifierMagnitude& Magnitude = Modifier.ModifierMagnitude;
        // A calculation class counts only when the magnitude's type selects it; one left set under
        // another type adds no captures.
        if (Magnitude.MagnitudeCalculationType == EGameplayEffectMagnitudeCalculation::AttributeBased)
        {
            AddCaptureDefinition(Magnitude.AttributeBasedMagnitude.BackingAttribute);
        }
        else if (const auto* Calculation = GetDefault<UGameplayModMagnitudeCalculation>(Magnitude.CustomMagnitude.CalculationClassMagnitude.Get());
                 Calculation && Magnitude.MagnitudeCalculationType == EGameplayEffectMagnitudeCalculation::CustomCalculationClass)
        {
            AddCaptures(Calculation->GetAttributeCaptureDefinitions());
        }
    }
    for (const FGameplayEffectExecutionDefinition& Execution : Def->Executions)
    {
        if (const auto* Calculation = GetDefault<UGameplayEffectExecutionCalculation>(Execution.CalculationClass.Get()))
        {
            AddCaptures(Calculation->GetAttributeCaptureDefinitions());
        }
    }
    // This must follow the loops above, because CaptureAttributes only fills entries already
    // listed. Without an instigator component the source entries remain uncaptured.
    if (UAbilitySystemComponent* Source = Context.GetInstigatorAbilitySystemComponent())
    {
        CapturedSourceTags = Source->GetOwnedGameplayTags();
        CaptureAttributes(Source, EGameplayEffectAttributeCaptureSource::Source);
    }
    // Runs last because the magnitude is evaluated on this spec and may read the captures made
    // above.
    CalculateDuration();
}

void FGameplayEffectSpec::SetLevel(float InLevel)
{
    Level = InLevel == -1.0f ? 1.0f : InLevel;
    CalculateDuration();
}

void FGameplayEffectSpec::SetDuration(float NewDuration, bool bLockDuration)
{
    // The first lock wins: after SetDuration(5, true), neither SetDuration(8, false) nor SetLevel
    // changes the 5.
    if (!bDurationLocked)
    {
        Duration = NewDuration;
        bDurationLocked = bLockDuration;
    }
}

void FGameplayEffectSpec::CalculateDuration()
{
    // An unlocked duration is overwritten here: SetDuration(5, false) lasts only until the next
    // SetLevel or CalculateDuration.
    if (bDurationLocked || !Def)
    {
        return;
    }
    switch (Def->DurationPolicy)
    {
    case EGameplayEffectDurationType::Instant:
        Duration = 0.0f;
        break;
    case EGameplayEffectDurationType::Infinite:
        Duration = -1.0f;
        break;
    case EGameplayEffectDurationType::HasDuration:
    {
        float Seconds = 0.0f;
        // The warning is off because the constructor gets here before any caller could set a
        // magnitude; such a duration is 0 until it is set and computed again.
        Def->DurationMagnitude.AttemptCalculateMagnitude(*this, Seconds, false, 0.0f);
        Duration = Seconds;
        break;
    }
    }
}

float FGameplayEffectSpec::GetPeriod() const
{
    if (!Def || Def->DurationPolicy == EGameplayEffectDurationType::Instant)
    {
        return 0.0f;
    }
    // Evaluated at each call, so it follows SetLevel. A negative period, say -2, comes back as 0,
    // meaning not periodic.
    return std::max(Def->Period.GetValueAtLevel(Level), 0.0f);
}

void FGameplayEffectSpec::SetSetByCallerMagnitude(FGameplayTag DataTag, float Magnitude)
{
    if (DataTag.IsValid())
    {
        SetByCallerTagMagnitudes[DataTag] = Magnitude;
    }
}

void FGameplayEffectSpec::SetSetByCallerMagnitude(FName DataName, float Magnitude)
{
    if (!DataName.IsNone())
    {
        SetByCallerNameMagnitudes[DataName] = Magnitude;
    }
}

namespace
{
// A missing entry answers the caller's default, never 0 by accident.
template <typename FMap, typename FKey>
float FindSetByCaller(const FMap& Map, const FKey& Key, bool bWarnIfNotFound, float DefaultIfNotFound, const UGameplayEffect* Def)
{
    // A stored 0 counts as found: with a default of 5, a stored 0 gives 0 and a missing entry
    // gives 5.
    if (const auto It = Map.find(Key); It != Map.end())
    {
        return It->second;
    }
    if (bWarnIfNotFound)
    {
        QS_LOG(LogAbilitySystem, Error, "FGameplayEffectSpec::GetSetByCallerMagnitude: no magnitude set by the caller for %s in %s", Key.ToString().c_str(),
               Def ? Def->GetName().c_str() : "an effect without class");
    }
    return DefaultIfNotFound;
}
} // namespace

float FGameplayEffectSpec::GetSetByCallerMagnitude(FGameplayTag DataTag, bool bWarnIfNotFound, float DefaultIfNotFound) const
{
    // Tags and names live in separate maps, so a magnitude set under a name is not found through a
    // tag.
    return FindSetByCaller(SetByCallerTagMagnitudes, DataTag, bWarnIfNotFound, DefaultIfNotFound, Def);
}

float FGameplayEffectSpec::GetSetByCallerMagnitude(FName DataName, bool bWarnIfNotFound, float DefaultIfNotFound) const
{
    return FindSetByCaller(SetByCallerNameMagnitudes, DataName, bWarnIfNotFound, DefaultIfNotFound, Def);
}

void FGameplayEffectSpec::GetAllAssetTags(FGameplayTagContainer& OutContainer) const
{
    if (Def)
    {
        // Appends without clearing, so tags already in the caller's container stay.
        OutContainer.AppendTags(Def->GetAssetTags());
    }
    OutContainer.AppendTags(DynamicAssetTags);
}

FGameplayTagContainer FGameplayEffectSpec::GetAllAssetTags() const
{
    FGameplayTagContainer Tags;
    GetAllAssetTags(Tags);
    return Tags;
}

void FGameplayEffectSpec::GetAllGrantedTags(FGameplayTagContainer& OutContainer) const
{
    if (Def)
    {
        OutContainer.AppendTags(Def->GetGrantedTags());
    }
    OutContainer.AppendTags(DynamicGrantedTags);
}

void FGameplayEffectSpec::AddCaptureDefinition(const FGameplayEffectAttributeCaptureDefinition& Definition)
{
    // Equality includes the source and the snapshot flag, so one attribute wanted both live and as
    // a snapshot gets two entries.
    if (Definition.AttributeToCapture.IsValid() && !FindCapturedAttribute(Definition))
    {
        CapturedAttributes.push_back(FGameplayEffectCapturedAttribute{Definition, nullptr});
    }
}

void FGameplayEffectSpec::CaptureAttributes(UAbilitySystemComponent* From, EGameplayEffectAttributeCaptureSource Source)
{
    for (FGameplayEffectCapturedAttribute& Captured : CapturedAttributes)
    {
        if (Captured.Definition.AttributeSource == Source)
        {
            Captured.From = From;
            // A null component marks the entries uncaptured again, dropping an earlier capture.
            Captured.bCaptured = From != nullptr;
            // The value is stored for live definitions too, as the fallback once the component is
            // gone.
            Captured.SnapshotValue = From ? From->GetNumericAttribute(Captured.Definition.AttributeToCapture) : 0.0f;
        }
    }
}

const FGameplayEffectCapturedAttribute* FGameplayEffectSpec::FindCapturedAttribute(const FGameplayEffectAttributeCaptureDefinition& Definition) const
{
    for (const FGameplayEffectCapturedAttribute& Captured : CapturedAttributes)
    {
        if (Captured.Definition == Definition)
        {
            // Points into the vector, so a later AddCaptureDefinition may invalidate it.
            return &Captured;
        }
    }
    return nullptr;
}

bool FGameplayEffectSpec::AttemptCalculateCapturedAttributeMagnitude(const FGameplayEffectAttributeCaptureDefinition& Definition, float& OutMagnitude) const
{
    const FGameplayEffectCapturedAttribute* Captured = FindCapturedAttribute(Definition);
    if (!Captured || !Captured->bCaptured)
    {
        OutMagnitude = 0.0f;
        return false;
    }
    const UAbilitySystemComponent* From = Captured->From.Get();
    // Captured at 100 and now at 60, a snapshot gives 100 and a live definition 60, or 100 again
    // if the component no longer exists.
    OutMagnitude = Definition.bSnapshot || !From ? Captured->SnapshotValue : From->GetNumericAttribute(Definition.AttributeToCapture);
    return true;
}
