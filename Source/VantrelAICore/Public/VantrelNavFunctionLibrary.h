#pragma once
// What scripts read and set of the navigation around characters and meshes. Every function does nothing (and the
// getters answer false) for a null character or component. Game thread.
#include "AI/AITypes.h"
#include "Object/BlueprintFunctionLibrary.h"

class ACharacter;
class UStaticMeshComponent;

class UVantrelNavFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelNavFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Whether the character's AI path following is on a link: bIsOnNavLink for an off-mesh link it walks onto or
    // along (its segment starts one, or ends at one within 100 cm on the ground plane, or the corridor polygon under
    // its path index is a link), bIsOnSmartLink for a custom link it crosses. Answers whether either is set.
    static bool GetCharacterNavLinkState(const ACharacter* Character, bool& bIsOnNavLink, bool& bIsOnSmartLink);
    // The status of the character's AI path following (true); Idle and false without an AI controller or a follower.
    static bool GetCharacterPathFollowingState(const ACharacter* Character, EPathFollowingStatus& PathFollowingStatus);
    // A registered component that may affect navigation is registered with the navigation (true) or taken out of it
    // (false); any other is left alone.
    static void RegisterInNavigationSystem(UStaticMeshComponent* StaticMeshComponent, bool bValue);
    static void SetCanEverAffectNavigationGeneration(UStaticMeshComponent* StaticMeshComponent, bool bValue);
    // Takes effect at the component's next navigation rebuild; nothing is refreshed now.
    static void SetFillCollisionUnderneathForNavmesh(UStaticMeshComponent* StaticMeshComponent, bool bValue);

    // The link test on the ground plane: the character's root within this of a link point (cm).
    static constexpr double LinkPointReach = 100.0;
};
