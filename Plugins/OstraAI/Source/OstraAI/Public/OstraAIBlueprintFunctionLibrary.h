#pragma once
// The AI agents as blueprints and the game's AI code reach them. Declared with the lookups the game's
// framework and combat use.
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class APawn;
class UAnimMontage;
class UOVAudioComponent;
class UOstraAIStub;
class USplineComponent;
struct FGameplayAttribute;
class FGameplayTagQuery;
struct FOstraAIEvent;
struct FOstraAINodeReference;

class UOstraAIBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAIBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The stub the pawn's actor-stub component holds when it is an AI agent; null otherwise or for no pawn.
    static UOstraAIStub* GetAIStub(const APawn* Pawn);

    // A stub argument that is null or not initialised makes these answer null or nothing.
    // The first holder of a ticket of exactly that type on the owner's board; null when the type is absent or none is
    // out.
    static UOstraAIStub* GetFirstTicketHolder(const UOstraAIStub* TicketBoardOwner, const FGameplayTag& TicketType);
    // The stub's attackers in the order tickets are offered to them (the tickets controller's order).
    static void GetTicketCandidates(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub);
    // Those in front of the stub: in the horizontal plane, the cosine between its pawn's facing and the direction to
    // the candidate is above 0.5 (60 degrees off is not in front). None without a pawn.
    static void GetTicketCandidatesInFront(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub);
    // The enemy the stub hit last, while that enemy is among the stub's own attackers; null otherwise.
    static UOstraAIStub* GetRecentHitEnemy(const UOstraAIStub* Stub);

    // World seconds of the actor's world; 0 without one.
    static float GetGameTimeSecondsFromActor(const AActor* Actor);
    // The montage's rate scale; 0 for no montage.
    static float GetMontageRateScale(const UAnimMontage* Montage);
    // "Health"; empty for an unset attribute.
    static FString GetGameplayAttributeName(const FGameplayAttribute& Attribute);
    static FName GetLinkedAliasName(const FOstraAINodeReference& NodeReference);
    // The designer's description, else the one made from the query's terms.
    static FString GetTagQueryDescription(const FGameplayTagQuery& Query);

    // Spline following (cm). The distance along the spline of its point nearest the pawn, from the end when moving
    // backwards; 0 without a pawn or a spline.
    static float GetDistanceAlongSplineForPawn(const APawn* InActor, const USplineComponent* InFollowedSpline, bool bMoveBackwards);
    // The straight distance from the pawn to the spline's nearest point; the largest float without a spline.
    static float GetDistanceToSplineForPawn(const APawn* InActor, const USplineComponent* InFollowedSpline);
    // The next point the pawn walks to, SplineSpacingOffset + 100 past its nearest point (never back behind
    // CurrentSplinePosition unless bIgnoreNavmesh), with its spline distance in OutGoalDistance. The spline's end once
    // it is within GoalRadius (at least the AI's acceptance radius); otherwise, unless bIgnoreNavmesh, the candidates
    // further along that project onto the navigation (forwards the second of them, for a smoother walk). The zero
    // vector without a spline, or when no candidate projects.
    static FVector GetMovementTargetAlongSpline(const APawn* InActor, const USplineComponent* InFollowedSpline, float& OutGoalDistance, bool bMoveBackwards,
                                                float SplineSpacingOffset, float GoalRadius, float CurrentSplinePosition, bool bIgnoreNavmesh);

    // The NPC sound of the tag, from the pawn's AI definition's sound configuration or else the settings' default, on
    // the pawn's emitter (PlaySoundByTagForActor: without one a warning and no sound) or the given one (without it,
    // silently nothing). Nothing for an actor that is no pawn.
    static void PlaySoundByTagForActor(AActor* Actor, const FGameplayTag& SoundTag);
    static void PlaySoundByTagForOVAudio(AActor* Actor, UOVAudioComponent* OVAudio, const FGameplayTag& SoundTag);

    // A copy of the event joins the AI's queue; nothing while the AI is switched off or absent.
    static void ReportEvent(const FOstraAIEvent& Event);
};
