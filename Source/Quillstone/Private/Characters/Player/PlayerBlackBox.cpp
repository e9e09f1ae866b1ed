#include "Characters/Player/PlayerBlackBox.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerBlackBox, "Quillstone")
