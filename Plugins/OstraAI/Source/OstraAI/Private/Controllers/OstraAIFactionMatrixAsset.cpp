/*
 * Keeps a table of attitudes between pairs of faction tags and brings it into a regular form
 * before saving. PreSave rebuilds the table from the registered child tags of the faction root:
 * each kept attitude is stored in both directions, while neutral pairs and tags no longer
 * registered drop out.
 */
#include "Controllers/OstraAIFactionMatrixAsset.h"

#include "OstraAIStub.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <algorithm>
#include <vector>

QS_IMPLEMENT_STRUCT(FFactionPair, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, FactionA);
    QS_PROPERTY(S, FactionB);
})
QS_IMPLEMENT_CLASS(UOstraAIFactionMatrixAsset, "OstraAI", [](auto& C) { QS_PROPERTY(C, AttitudeMatrix); })

FFactionPair FFactionPair::Canonical(const FGameplayTag& A, const FGameplayTag& B)
{
    // Orders the pair by tag text, so Wolf with Bear and Bear with Wolf both give {Bear, Wolf}.
    return B.ToString() < A.ToString() ? FFactionPair{B, A} : FFactionPair{A, B};
}

void UOstraAIFactionMatrixAsset::PreSave()
{
    Super::PreSave();
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    const FGameplayTag Root = Tags.RequestGameplayTag(FName("OstraAI.Faction"), false);
    const FGameplayTag Player = Tags.RequestGameplayTag(FName("OstraAI.Faction.Player"), false);
    std::vector<FGameplayTag> Factions;
    if (Root.IsValid())
    {
        const FGameplayTagContainer Children = Tags.RequestGameplayTagChildren(Root);
        Factions.assign(Children.begin(), Children.end());
    }
    if (const auto Found = std::find(Factions.begin(), Factions.end(), Player); Found != Factions.end())
    {
        // Moves the player to the front and keeps the others in order: Bear, Player, Wolf becomes
        // Player, Bear, Wolf.
        std::rotate(Factions.begin(), Found, Found + 1);
    }
    std::map<FFactionPair, EOstraAIAttitude> Normalised;
    for (size_t I = 0; I < Factions.size(); ++I)
    {
        for (size_t J = I; J < Factions.size(); ++J)
        {
            // Only the pair with the earlier faction first is read, and it overwrites its mirror.
            // With the player in front, the entry {Player, Bear} decides and a differing {Bear,
            // Player} is lost.
            const auto Entry = AttitudeMatrix.find(FFactionPair{Factions[I], Factions[J]});
            if (Entry != AttitudeMatrix.end() && Entry->second != EOstraAIAttitude::Neutral)
            {
                Normalised[FFactionPair{Factions[I], Factions[J]}] = Entry->second;
                Normalised[FFactionPair{Factions[J], Factions[I]}] = Entry->second;
            }
        }
    }
    AttitudeMatrix = std::move(Normalised);
}
