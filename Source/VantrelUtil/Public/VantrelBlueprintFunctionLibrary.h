#pragma once
// Small helpers for designers' scripts and native code: the player's abilities and tags, tag lookups, overlap and
// teleport queries, number and distance texts, input flushing and the binding of level-sequence actors by tag.
//
// "The player" is the pawn of the world's first player controller, and "the player's ability system" the
// component that pawn answers through its ability-system interface. Functions given a world-context object report
// a null context or one without a world and answer their empty result; missing controllers, pawns or components
// give the empty result silently. Game thread only.
#include "Core/InlineArray.h"
#include "Core/Text.h"
#include "Framework/CollisionQueries.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class ALevelSequenceActor;
class UAbilitySystemComponent;
class UAkAudioEvent;
class UGameplayAbility;
class UGameplayEffect;
class UGameplayEffectUIData;
class UGameInstance;
class UPrimitiveComponent;
struct FCinematicModeStateOverrides;
struct FCurveTableRowHandle;

// For a tag no registered actor carries: the class of a spawnable template of the sequence that carries it, and
// the NPC definition the template names (null when it names none), and the tag, under which the characters that
// stand in for the template are bound.
struct FQSSpawnableTemplate
{
    UClass* TemplateClass = nullptr;
    UClass* PawnDefinition = nullptr;
    FName BindingTag;
};

// What BindSequenceActorsByTag bound, for UnbindSequenceActors to undo.
struct FQSActorsBindingData
{
    QS_STRUCT(FQSActorsBindingData)

    // Actors bound to the sequence whose states were stored.
    TInlineArray<TWeakObjectPtr<AActor>, 8> BoundActors;
    TInlineArray<FQSSpawnableTemplate, 8> SpawnableTemplates;
    // Spawn transform of the last matching spawnable template.
    FTransform SpawnTransform;
};

// What binding sequence actors by tag asks of the quest system, the NPC definitions and the cinematic characters.
// Their plug-ins build on this module, so the main module answers for them and installs its answers at start-up;
// with none installed there is no quest system to bind from and binding gives empty data.
class IQSSequenceActorSource
{
public:
    virtual ~IQSSequenceActorSource() = default;
    static void Install(const IQSSequenceActorSource* Source);
    static const IQSSequenceActorSource* Get();

    virtual bool HasQuestSystem(UGameInstance& GameInstance) const = 0;
    // Appends the owner of every living quest component registered under the tag, in registration order (an
    // owner with several such components appears once for each).
    virtual void AppendTaggedActors(UGameInstance& GameInstance, const FGameplayTag& Tag, std::vector<AActor*>& OutOwners) const = 0;
    // Whether the actor has a quest component whose tags hold exactly this tag.
    virtual bool CarriesQuestTagExact(const AActor& Actor, const FGameplayTag& Tag) const = 0;
    // The NPC definition the actor names through the defined-NPC interface when it is a pawn definition, else null.
    virtual UClass* GetPawnDefinition(const AActor& Actor) const = 0;
    // Cinematic characters store and restore their states; other actors are left alone.
    virtual void StoreCharacterStates(AActor& Actor, const FCinematicModeStateOverrides& Overrides) const = 0;
    virtual void RestoreCharacterStates(AActor& Actor) const = 0;
};

class UVantrelBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // --- sequences ---
    // Binds each tagged binding group of the sequence to the actors whose quest components carry the tag, storing
    // the states of the cinematic characters among them; for a tag nobody carries, records the sequence's spawnable
    // templates that carry it. Empty without a sequence actor, player, game instance or quest system (through the
    // installed IQSSequenceActorSource).
    static FQSActorsBindingData BindSequenceActorsByTag(ALevelSequenceActor* SequenceActor, const FCinematicModeStateOverrides& StoreStateParams);
    // Restores the stored states of the bound characters that still live, then empties the data.
    static void UnbindSequenceActors(FQSActorsBindingData& BindingData);

    // --- world queries ---
    // Whether the actor fits at the location with the rotation, letting the world look for a free spot nearby.
    static bool CanFindTeleportSpot(const UObject* WorldContextObject, AActor* TestActor, FVector PlaceLocation, FRotator PlaceRotation);
    // The spot that search gives (the place location moved to where the actor fits); the zero vector without a world.
    static FVector FindTeleportSpot(const UObject* WorldContextObject, AActor* TestActor, FVector PlaceLocation, FRotator PlaceRotation);
    // Overlaps a capsule against the channel, ignoring the actors; appends every overlapped component still alive.
    // Answers whether one of them blocks.
    static bool CapsuleOverlapByChannel(const UObject* WorldContextObject, ECollisionChannel TraceChannel, FVector Position, FRotator Rotation, float Radius,
                                        float HalfHeight, const std::vector<AActor*>& ActorsToIgnore, std::vector<UPrimitiveComponent*>& OutComponents);
    // Distance (cm, ignoring height) to the nearest edge of the navigation tile the location lies in.
    static float K2_GetDistanceToNavMeshTileEdge(const FVector& WorldCoordinate);

    // --- abilities and tags ---
    static bool CanPlayerActivateAbility(const UObject* WorldContextObject, TSubclassOf<UGameplayAbility> AbilityClass);
    static bool DoesComponentHaveAbility(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayAbility> AbilityClass, bool bRequireActive);
    static bool DoesPlayerHaveAbility(const UObject* WorldContextObject, TSubclassOf<UGameplayAbility> AbilityClass, bool bRequireActive);
    // Sets the level of a granted ability of exactly that class, or grants it at that level.
    static void UnlockAbilityOrChangeLevel(UAbilitySystemComponent* AbilitySystemComponent, TSubclassOf<UGameplayAbility> AbilityClass, int32 Level);
    static UAbilitySystemComponent* GetPlayerAbilitySystemComponent(const UObject* WorldContextObject);
    // The explicit tags the player's ability system carries.
    static FGameplayTagContainer GetPlayerOwnedGameplayTags(const UObject* WorldContextObject);
    // The registered tag of the name, or the empty tag (without a report).
    static FGameplayTag GetGameplayTagFromName(FName TagName);
    static FGameplayTag GetGameplayTagFromString(const FString& TagName);
    static UGameplayEffectUIData* GetUIData(TSubclassOf<UGameplayEffect> GameplayEffect);

    // --- texts and numbers ---
    // Formats with exactly these options by the rules of the culture "en", whatever the player's language.
    static FText DoubleToTextCultureInvariant(double Value, ERoundingMode RoundingMode, bool bAlwaysSign, bool bUseGrouping, int32 MinimumIntegralDigits,
                                              int32 MaximumIntegralDigits, int32 MinimumFractionalDigits, int32 MaximumFractionalDigits);
    // "999 m" below a kilometre, "1.3 km" from one kilometre on; always rounded up.
    static void WorldDistanceToText(const float& Distance, FText& OutText);
    // "MaxWalkSpeed" -> "Max Walk Speed"; for a boolean name a leading "b" is dropped.
    static FString StringToHumanReadable(const FString& DisplayName, bool bIsBool);
    // Maps stick input inside the unit circle onto the square gate of a digital pad.
    static FVector2D ProjectCircular2DInputToSquareGate(const FVector2D& Input);
    static float GetValueFromCurveTableRowHandle(const FCurveTableRowHandle& Handle);

    // --- the running game ---
    static bool IsGameRunning();
    static bool IsShippingBuild();
    static bool IsSimulateInEditor();
    // On the world's next timer tick, the first player controller forgets the keys held down.
    static void FlushPressedKeysNextTick(const UObject* WorldContextObject);
    static void LoadAkEventData(UAkAudioEvent* AudioEvent);
    static void SetComponentSelectable(UPrimitiveComponent* Component, bool bSelectable);
};
