#include "Framework/PlayerStart.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerStart, "Engine", [](auto& C) { C.Property("PlayerStartTag", &APlayerStart::PlayerStartTag); })

APlayerStart::APlayerStart() { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
