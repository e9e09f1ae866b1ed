/*
 * Registers the class with its tag property and gives it a scene root.
 */
#include "Framework/PlayerStart.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerStart, "Engine", [](auto& C) { QS_PROPERTY(C, PlayerStartTag); })

APlayerStart::APlayerStart() { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
