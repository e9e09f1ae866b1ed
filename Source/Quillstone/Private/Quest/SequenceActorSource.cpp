// The main module's answers for binding sequence actors by tag: the shared function library sits below the quest,
// population and dialogue plug-ins and asks through IQSSequenceActorSource.
#include "Cinematic/CinematicCharacter.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Framework/GameInstance.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"
#include "VantrelBlueprintFunctionLibrary.h"

namespace
{
// Holds no state of its own: each method works on the game instance or actor passed in, so the one
// constant instance below can serve every caller.
class FQuestSequenceActorSource final : public IQSSequenceActorSource
{
public:
    bool HasQuestSystem(UGameInstance& GameInstance) const override { return GameInstance.GetSubsystem<UQuestSystemInterface>() != nullptr; }

    void AppendTaggedActors(UGameInstance& GameInstance, const FGameplayTag& Tag, std::vector<AActor*>& OutOwners) const override
    {
        const UQuestSystemInterface* QuestSystem = GameInstance.GetSubsystem<UQuestSystemInterface>();
        const UQuestActorObserver* Observer = QuestSystem ? QuestSystem->GetActorObserver() : nullptr;
        // A missing subsystem, observer or entry for the tag ends the search quietly. OutOwners is
        // only appended to, never cleared, so a caller can gather several tags into one vector and
        // must empty it itself when it wants a fresh list.
        if (const FQuestComponentEntry* Entry = Observer ? Observer->FindEntry(Tag) : nullptr)
        {
            for (const TWeakObjectPtr<UQuestComponent>& Weak : Entry->Components)
            {
                // The entry holds its components weakly, so one that has since been destroyed
                // resolves to null and is skipped, as is a component without an owner.
                const UQuestComponent* Component = Weak.Get();
                if (AActor* Owner = Component ? Component->GetOwner() : nullptr)
                {
                    OutOwners.push_back(Owner);
                }
            }
        }
    }

    bool CarriesQuestTagExact(const AActor& Actor, const FGameplayTag& Tag) const override
    {
        const UQuestComponent* QuestComponent = Actor.FindComponentByClass<UQuestComponent>();
        // An exact match ignores the tag hierarchy: a component tagged A.B does not answer to A.
        return QuestComponent && QuestComponent->IDTags.HasTagExact(Tag);
    }

    UClass* GetPawnDefinition(const AActor& Actor) const override
    {
        const auto* Defined = Cast<IDefinedNPCInterface>(&Actor);
        UClass* Answer = Defined ? Defined->GetDefinitionClass() : nullptr;
        // A class is handed out only if it is UPawnDefinitionBase or derives from it; an actor
        // without the interface, a null class and an unrelated class all give null.
        return Answer && Answer->IsChildOf(UPawnDefinitionBase::StaticClass()) ? Answer : nullptr;
    }

    void StoreCharacterStates(AActor& Actor, const FCinematicModeStateOverrides& Overrides) const override
    {
        if (ACinematicCharacter* Character = Cast<ACinematicCharacter>(&Actor))
        {
            Character->StoreCharacterStates(Overrides);
        }
    }

    void RestoreCharacterStates(AActor& Actor) const override
    {
        if (ACinematicCharacter* Character = Cast<ACinematicCharacter>(&Actor))
        {
            Character->RestoreCharacterStates();
        }
    }
};

const FQuestSequenceActorSource GSource;

struct FInstallSequenceActorSource
{
    // Runs during static initialisation. GSource is defined earlier in the same file, so it is
    // already constructed when its address is handed over, and its static storage keeps the
    // pointer valid while the program runs.
    FInstallSequenceActorSource() { IQSSequenceActorSource::Install(&GSource); }
} GInstallSequenceActorSource;
} // namespace
