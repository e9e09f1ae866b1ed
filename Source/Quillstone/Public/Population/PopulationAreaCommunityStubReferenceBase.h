#pragma once
// Quest references to the NPCs of a population area: the rows of the community table the area generates from its
// entries, whether or not their pawns are spawned. They resolve only while the area is streamed in.
#include "Actors/ActorReference.h"
#include "Object/SoftObjectPtr.h"

class APopulationArea;

class UPopulationAreaCommunityStubReferenceBase : public UBaseStubReference
{
    QS_CLASS(UPopulationAreaCommunityStubReferenceBase, UBaseStubReference)
public:
    TSoftObjectPtr<APopulationArea> PopulationArea;

    // The area while it is loaded; null otherwise.
    APopulationArea* ResolveArea() const;
    // The area's actor name: what follows the path's last ".", without the last "_UAID" suffix streamed levels add.
    FString GetAreaDisplayName() const;
    // An area without a generated table makes it now, so the rows can be named before the area starts.
    void PrepareForResolve() override;
    const UDataTable* GetCommunityDefinition() const override;

protected:
    bool HasArea() const;
};
