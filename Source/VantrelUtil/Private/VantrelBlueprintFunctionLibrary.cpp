/*
 * Offers static helpers for cinematics, world queries, abilities, tags, texts and player input.
 * Those given a context object start from WorldOf, and the player ones go on through
 * PlayerAbilitySystem to the first player's pawn; a missing world or component gives an empty,
 * zero or false result. Sequence binding works in pairs: BindSequenceActorsByTag stores character
 * states and returns a record from which UnbindSequenceActors restores them. Both reach the
 * actors' quest data through the installed IQSSequenceActorSource, the one piece of state shared
 * here.
 */
#include "VantrelBlueprintFunctionLibrary.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Audio/AkAudioType.h"
#include "Cinematics/LevelSequence.h"
#include "Content/CurveTable.h"
#include "Core/BuildConfiguration.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FQSActorsBindingData, "VantrelUtil")
QS_IMPLEMENT_CLASS(UVantrelBlueprintFunctionLibrary, "VantrelUtil")

namespace
{
// Not owned: whoever installs a source has to keep it alive until it is replaced or null is
// installed. While it is null, binding returns an empty record.
const IQSSequenceActorSource* GSequenceActorSource = nullptr;

UWorld* WorldOf(const UObject* WorldContextObject) { return UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull); }

UAbilitySystemComponent* PlayerAbilitySystem(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn);
}

// The spawnable of the binding in the sequence's own scene, else in the scenes of its sub-sequences.
FMovieSceneSpawnable* FindSpawnable(UMovieScene& Scene, const FMovieSceneObjectBindingID& Binding)
{
    if (FMovieSceneSpawnable* Spawnable = Scene.FindSpawnable(Binding.Guid))
    {
        return Spawnable;
    }
    // Looks one level down: sequences nested inside a sub-sequence are not walked here.
    for (UMovieSceneSequence* Sub : Scene.SubSequences)
    {
        UMovieScene* SubScene = Sub ? Sub->GetMovieScene() : nullptr;
        if (FMovieSceneSpawnable* Spawnable = SubScene ? SubScene->FindSpawnable(Binding.Guid) : nullptr)
        {
            return Spawnable;
        }
    }
    return nullptr;
}
} // namespace

// --- sequences ---

void IQSSequenceActorSource::Install(const IQSSequenceActorSource* Source) { GSequenceActorSource = Source; }

const IQSSequenceActorSource* IQSSequenceActorSource::Get() { return GSequenceActorSource; }

// Handles each tagged group of bindings in one of two ways: live actors found for the tag are
// bound to it, or, when there are none, matching spawnable templates are recorded for the caller.
// Keep the result and pass it to UnbindSequenceActors, since the stored character states are
// restored from it.
FQSActorsBindingData UVantrelBlueprintFunctionLibrary::BindSequenceActorsByTag(ALevelSequenceActor* SequenceActor,
                                                                              const FCinematicModeStateOverrides& StoreStateParams)
{
    FQSActorsBindingData Data;
    if (!SequenceActor || !SequenceActor->GetSequencePlayer())
    {
        return Data;
    }
    UWorld* World = SequenceActor->GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const IQSSequenceActorSource* Source = IQSSequenceActorSource::Get();
    ULevelSequence* Sequence = SequenceActor->GetSequence();
    UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
    // Everything needed is checked before the first state is stored, so an early return leaves
    // nothing to undo.
    if (!GameInstance || !Source || !Source->HasQuestSystem(*GameInstance) || !Scene)
    {
        return Data;
    }
    // A copy: storing states and binding may touch the sequence.
    const std::map<FName, std::vector<FMovieSceneObjectBindingID>> Groups = Scene->AllTaggedBindings();
    for (const auto& [TagName, Bindings] : Groups)
    {
        // False asks for an invalid tag instead of an error when the name is not registered; such
        // a group is skipped.
        const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(TagName, false);
        if (!Tag.IsValid())
        {
            continue;
        }
        std::vector<AActor*> Owners;
        Source->AppendTaggedActors(*GameInstance, Tag, Owners);
        std::vector<AActor*> Actors;
        // An actor listed twice is bound once: A, B, A becomes A, B, in the order first met.
        // Entries must not be null, as each is dereferenced.
        for (AActor* Owner : Owners)
        {
            if (std::find(Actors.begin(), Actors.end(), Owner) == Actors.end())
            {
                Actors.push_back(Owner);
            }
            Source->StoreCharacterStates(*Owner, StoreStateParams);
            Data.BoundActors.Add(TWeakObjectPtr<AActor>(Owner));
        }
        if (!Actors.empty())
        {
            for (const FMovieSceneObjectBindingID& Binding : Bindings)
            {
                // Each binding of the group gets the whole list, so several actors can share one
                // binding.
                SequenceActor->SetBinding(Binding, Actors, false);
            }
            continue;
        }
        // Reached when no live actor was found for the tag; a template has to carry the tag itself
        // before its class, pawn definition and group name are recorded.
        for (const FMovieSceneObjectBindingID& Binding : Bindings)
        {
            const FMovieSceneSpawnable* Spawnable = FindSpawnable(*Scene, Binding);
            AActor* Template = Spawnable ? Cast<AActor>(Spawnable->ObjectTemplate) : nullptr;
            if (!IsValid(Template) || !Source->CarriesQuestTagExact(*Template, Tag))
            {
                continue;
            }
            Data.SpawnableTemplates.Add({Template->GetClass(), Source->GetPawnDefinition(*Template), TagName});
            Data.SpawnTransform = Spawnable->SpawnTransform;
        }
    }
    return Data;
}

// Restores the states of the actors that still exist, then empties the record even without a
// source, so a second call finds nothing to do.
void UVantrelBlueprintFunctionLibrary::UnbindSequenceActors(FQSActorsBindingData& BindingData)
{
    const IQSSequenceActorSource* Source = IQSSequenceActorSource::Get();
    for (const TWeakObjectPtr<AActor>& Weak : BindingData.BoundActors)
    {
        if (AActor* Actor = Weak.Get(); Actor && Source)
        {
            Source->RestoreCharacterStates(*Actor);
        }
    }
    BindingData.BoundActors.Empty();
    BindingData.SpawnableTemplates.Empty();
    BindingData = FQSActorsBindingData();
}

// --- world queries ---

bool UVantrelBlueprintFunctionLibrary::CanFindTeleportSpot(const UObject* WorldContextObject, AActor* TestActor, FVector PlaceLocation, FRotator PlaceRotation)
{
    UWorld* World = WorldOf(WorldContextObject);
    // PlaceLocation is a copy, so any adjustment to it is dropped and the caller learns just
    // whether a spot was found.
    return World && World->FindTeleportSpot(TestActor, PlaceLocation, PlaceRotation);
}

FVector UVantrelBlueprintFunctionLibrary::FindTeleportSpot(const UObject* WorldContextObject, AActor* TestActor, FVector PlaceLocation, FRotator PlaceRotation)
{
    UWorld* World = WorldOf(WorldContextObject);
    if (!World)
    {
        return FVector::ZeroVector();
    }
    // Adjusts PlaceLocation in place. The success flag is not passed on, so ask
    // CanFindTeleportSpot when it matters; a missing world gives the zero vector, which could also
    // be a real location.
    World->FindTeleportSpot(TestActor, PlaceLocation, PlaceRotation);
    return PlaceLocation;
}

bool UVantrelBlueprintFunctionLibrary::CapsuleOverlapByChannel(const UObject* WorldContextObject, ECollisionChannel TraceChannel, FVector Position,
                                                               FRotator Rotation, float Radius, float HalfHeight, const std::vector<AActor*>& ActorsToIgnore,
                                                               std::vector<UPrimitiveComponent*>& OutComponents)
{
    UWorld* World = WorldOf(WorldContextObject);
    if (!World)
    {
        return false;
    }
    FCollisionQueryParams Params;
    Params.AddIgnoredActors(ActorsToIgnore);
    std::vector<FOverlapResult> Overlaps;
    // The flag is the world's own verdict and is returned as it is, so it need not agree with
    // whether components were collected.
    const bool bBlocking = World->OverlapMultiByChannel(Overlaps, Position, Rotation.Quaternion(), TraceChannel, FCollisionShape::MakeCapsule(Radius, HalfHeight), Params);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        if (UPrimitiveComponent* Component = Overlap.GetComponent())
        {
            // Appended to what the caller already holds; pass an empty vector to get this query's
            // components alone.
            OutComponents.push_back(Component);
        }
    }
    return bBlocking;
}

// Measures the distance to the nearest tile border along X or Y; height plays no part. For X 2000
// and Y -100 the axes give 584 and 100, so the result is 100.
float UVantrelBlueprintFunctionLibrary::K2_GetDistanceToNavMeshTileEdge(const FVector& WorldCoordinate)
{
    // The navigation tiles form a square grid of this size with a corner at the origin.
    constexpr double TileSize = 2584.0;
    auto ToEdge = [](double Coordinate) {
        float Remainder = float(std::abs(std::fmod(Coordinate, TileSize)));
        // Past the middle the next border is nearer: 2000 is over 1292, so 2584 - 2000 gives 584.
        // The absolute value above lets negative coordinates follow the same rule.
        if (Remainder > float(TileSize * 0.5))
        {
            Remainder = float(TileSize) - Remainder;
        }
        return Remainder;
    };
    return FMath::Min(ToEdge(WorldCoordinate.X), ToEdge(WorldCoordinate.Y));
}

// --- abilities and tags ---

bool UVantrelBlueprintFunctionLibrary::CanPlayerActivateAbility(const UObject* WorldContextObject, TSubclassOf<UGameplayAbility> AbilityClass)
{
    UAbilitySystemComponent* AbilitySystem = PlayerAbilitySystem(WorldOf(WorldContextObject));
    if (!AbilitySystem || !AbilityClass)
    {
        return false;
    }
    // Taken before the loop so that the list is not reshaped while Spec refers into it.
    UAbilitySystemComponent::FScopedAbilityListLock Lock(*AbilitySystem);
    for (const FGameplayAbilitySpec& Spec : AbilitySystem->GetActivatableAbilities())
    {
        // Subclasses of AbilityClass count as well, unlike in UnlockAbilityOrChangeLevel.
        if (!Spec.Ability || !Spec.Ability->IsA(AbilityClass))
        {
            continue;
        }
        FGameplayAbilityActorInfo ActorInfo;
        ActorInfo.AvatarActor = AbilitySystem->GetAvatarActor();
        ActorInfo.AbilitySystemComponent = AbilitySystem;
        FGameplayTagContainer OwnedTags;
        AbilitySystem->GetOwnedGameplayTags(OwnedTags);
        // The first matching spec decides; when it cannot activate, later matches are not tried.
        // The player's own tags serve as both source and target tags.
        return Spec.Ability->CanActivateAbility(Spec.Handle, &ActorInfo, &OwnedTags, &OwnedTags, nullptr);
    }
    return false;
}

bool UVantrelBlueprintFunctionLibrary::DoesComponentHaveAbility(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayAbility> AbilityClass,
                                                                bool bRequireActive)
{
    if (!AbilitySystemComponent || !AbilityClass)
    {
        return false;
    }
    UAbilitySystemComponent::FScopedAbilityListLock Lock(*AbilitySystemComponent);
    const FGameplayAbilitySpec* Spec = AbilitySystemComponent->FindAbilitySpecFromClass(AbilityClass);
    // Spec points into the ability list, so it is read while the lock is held. Without
    // bRequireActive, having been granted the ability is enough.
    return Spec && (!bRequireActive || Spec->IsActive());
}

bool UVantrelBlueprintFunctionLibrary::DoesPlayerHaveAbility(const UObject* WorldContextObject, TSubclassOf<UGameplayAbility> AbilityClass, bool bRequireActive)
{
    return DoesComponentHaveAbility(PlayerAbilitySystem(WorldOf(WorldContextObject)), AbilityClass, bRequireActive);
}

void UVantrelBlueprintFunctionLibrary::UnlockAbilityOrChangeLevel(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayAbility> AbilityClass,
                                                                  int32 Level)
{
    if (!AbilitySystemComponent || !AbilityClass)
    {
        return;
    }
    UAbilitySystemComponent::FScopedAbilityListLock Lock(*AbilitySystemComponent);
    for (FGameplayAbilitySpec& Spec : AbilitySystemComponent->GetActivatableAbilities())
    {
        // Compares the exact class: a granted subclass keeps its level, and the requested class is
        // granted beside it.
        if (Spec.Ability && Spec.Ability->GetClass() == AbilityClass.Get())
        {
            // Changing the spec in place keeps its handle and avoids granting the ability twice.
            Spec.Level = Level;
            return;
        }
    }
    AbilitySystemComponent->GiveAbility(FGameplayAbilitySpec(AbilityClass, Level, INDEX_NONE, AbilitySystemComponent));
}

UAbilitySystemComponent* UVantrelBlueprintFunctionLibrary::GetPlayerAbilitySystemComponent(const UObject* WorldContextObject)
{
    return PlayerAbilitySystem(WorldOf(WorldContextObject));
}

FGameplayTagContainer UVantrelBlueprintFunctionLibrary::GetPlayerOwnedGameplayTags(const UObject* WorldContextObject)
{
    // Stays empty without a player, which looks the same as a player with no tags.
    FGameplayTagContainer Tags;
    if (const UAbilitySystemComponent* AbilitySystem = PlayerAbilitySystem(WorldOf(WorldContextObject)))
    {
        AbilitySystem->GetOwnedGameplayTags(Tags);
    }
    return Tags;
}

// An unregistered name gives an invalid tag, so callers have to test IsValid.
FGameplayTag UVantrelBlueprintFunctionLibrary::GetGameplayTagFromName(FName TagName) { return FGameplayTag::RequestGameplayTag(TagName, false); }

FGameplayTag UVantrelBlueprintFunctionLibrary::GetGameplayTagFromString(const FString& TagName) { return GetGameplayTagFromName(FName(TagName)); }

UGameplayEffectUIData* UVantrelBlueprintFunctionLibrary::GetUIData(TSubclassOf<UGameplayEffect> GameplayEffect)
{
    // Read from the class defaults, so no effect has to be applied first; the returned data is
    // shared by users of that class.
    const UGameplayEffect* Effect = GameplayEffect.GetDefaultObject();
    return Effect ? Effect->FindComponent<UGameplayEffectUIData>() : nullptr;
}

// --- texts and numbers ---

FText UVantrelBlueprintFunctionLibrary::DoubleToTextCultureInvariant(double Value, ERoundingMode RoundingMode, bool bAlwaysSign, bool bUseGrouping,
                                                                    int32 MinimumIntegralDigits, int32 MaximumIntegralDigits, int32 MinimumFractionalDigits,
                                                                    int32 MaximumFractionalDigits)
{
    FNumberFormattingOptions Options;
    Options.AlwaysSign = bAlwaysSign;
    Options.UseGrouping = bUseGrouping;
    Options.RoundingMode = RoundingMode;
    Options.MinimumIntegralDigits = MinimumIntegralDigits;
    Options.MaximumIntegralDigits = MaximumIntegralDigits;
    Options.MinimumFractionalDigits = MinimumFractionalDigits;
    Options.MaximumFractionalDigits = MaximumFractionalDigits;
    return FText::AsNumber(Value, &Options);
}

void UVantrelBlueprintFunctionLibrary::WorldDistanceToText(const float& Distance, FText& OutText)
{
    // World units are centimetres. Dividing (rather than multiplying by 0.01 and 0.001, which binary floats cannot
    // hold exactly) keeps whole distances whole, so that rounding up does not add a tenth to 50 km.
    const float Meters = Distance / 100.0f;
    const float Kilometers = Meters / 1000.0f;
    FNumberFormattingOptions Options;
    Options.AlwaysSign = false;
    Options.UseGrouping = false;
    // Any positive distance shows at least 1 m: 1234 units are 12.34 m and show as 13 m, while
    // 123400 units are 1.234 km and show as 1.3 km.
    Options.RoundingMode = ERoundingMode::ToPositiveInfinity;
    Options.MinimumIntegralDigits = 1;
    Options.MaximumIntegralDigits = 8;
    Options.MinimumFractionalDigits = 0;
    // The unit is chosen before rounding, so 99950 units, or 999.5 m, show as 1000 m rather than 1
    // km.
    if (Kilometers >= 1.0f)
    {
        Options.MaximumFractionalDigits = 1;
        OutText = FText::Format(QS_LOCTEXT("Vantrel", "FormattedDistanceKilometers", "{0} km"), FText::AsNumber(Kilometers, &Options));
    }
    else
    {
        Options.MaximumFractionalDigits = 0;
        OutText = FText::Format(QS_LOCTEXT("Vantrel", "FormattedDistanceMeters", "{0} m"), FText::AsNumber(Meters, &Options));
    }
}

FString UVantrelBlueprintFunctionLibrary::StringToHumanReadable(const FString& DisplayName, bool bIsBool)
{
    return FName::NameToDisplayString(DisplayName, bIsBool);
}

FVector2D UVantrelBlueprintFunctionLibrary::ProjectCircular2DInputToSquareGate(const FVector2D& Input)
{
    const double Length = std::sqrt(Input.X * Input.X + Input.Y * Input.Y);
    // Written as a negated comparison so that NaN also ends here, along with lengths too small to
    // divide by.
    if (!(Length > 1.e-8))
    {
        return FVector2D(0.0, 0.0);
    }
    const double Angle = std::atan2(Input.Y / Length, Input.X / Length);
    // Runs from 1 on an axis down to 0.5 on a diagonal. The length is multiplied in as well, so
    // (0.5, 0) gives (0.25, 0) and (0.6, 0.8) gives (0.312, 0.416).
    const double Factor = 1.0 - std::abs(std::sin(Angle) * std::cos(Angle));
    return FVector2D(Input.X * Length * Factor, Input.Y * Length * Factor);
}

float UVantrelBlueprintFunctionLibrary::GetValueFromCurveTableRowHandle(const FCurveTableRowHandle& Handle)
{
    float Value = 0.0f;
    // Samples the row at time 0. Value starts at zero, which is what comes back if Eval writes
    // nothing.
    Handle.Eval(0.0f, Value, "VantrelBlueprintFunctionLibrary");
    return Value;
}

// --- the running game ---

bool UVantrelBlueprintFunctionLibrary::IsGameRunning() { return true; }
bool UVantrelBlueprintFunctionLibrary::IsShippingBuild() { return FBuildConfiguration::IsShippingBuild(); }
bool UVantrelBlueprintFunctionLibrary::IsSimulateInEditor() { return false; }

void UVantrelBlueprintFunctionLibrary::FlushPressedKeysNextTick(const UObject* WorldContextObject)
{
    UWorld* World = WorldOf(WorldContextObject);
    if (!World)
    {
        return;
    }
    // The world may be gone by the next tick, so the callback keeps it weakly and looks the
    // controller up afresh.
    const TWeakObjectPtr<UWorld> WeakWorld(World);
    World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([WeakWorld]() {
        UWorld* Alive = WeakWorld.Get();
        if (APlayerController* Controller = Alive ? Alive->GetFirstPlayerController() : nullptr)
        {
            Controller->FlushPressedKeys();
        }
    }));
}

void UVantrelBlueprintFunctionLibrary::LoadAkEventData(UAkAudioEvent* AudioEvent)
{
    if (AudioEvent)
    {
        AudioEvent->LoadData();
    }
}

void UVantrelBlueprintFunctionLibrary::SetComponentSelectable(UPrimitiveComponent* Component, bool bSelectable)
{
    if (Component)
    {
        Component->SetSelectable(bSelectable);
    }
}
