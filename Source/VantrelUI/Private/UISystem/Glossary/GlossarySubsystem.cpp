#include "UISystem/Glossary/GlossarySubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UReadableDataAsset, "VantrelUI", [](auto& C) { QS_PROPERTY(C, XpReward); })
QS_IMPLEMENT_ABSTRACT_CLASS(UGlossarySubsystem, "VantrelUI")
