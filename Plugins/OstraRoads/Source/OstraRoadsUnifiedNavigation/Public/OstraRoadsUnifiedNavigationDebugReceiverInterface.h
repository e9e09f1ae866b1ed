#pragma once
// A receiver of unified-navigation debug output: declared for the debug tools; nothing implements or calls it yet.
#include "Object/Object.h"

class UOstraRoadsUnifiedNavigationDebugReceiverInterface : public UInterface
{
    QS_CLASS(UOstraRoadsUnifiedNavigationDebugReceiverInterface, UInterface)
};
