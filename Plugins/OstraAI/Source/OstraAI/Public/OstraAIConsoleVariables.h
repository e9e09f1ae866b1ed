#pragma once
// AI switches of the AI plug-in.
#include "Core/ConsoleManager.h"
#include "Core/Log.h"

#include <atomic>

// The AI plug-in's log: registration lines, refused action requests.
QS_DECLARE_LOG_CATEGORY(LogOstraAI);

// Switches the stub-based AI: above 0 the AI service registers, initialises and ticks the agents and carries their
// events; 0 or below every AI path is skipped.
extern TAutoConsoleVariable<int32> CVarOstraAISubsystem;
// That switch as event reports read it: kept by the variable's change callback from static initialisation on, so a
// report asks the variable nothing. Any thread may set the variable.
extern std::atomic<bool> GOstraAIReportsOn;
// 1 or more logs each agent's registration, initialisation, deinitialisation and unregistration, and the reactions
// it registers.
extern TAutoConsoleVariable<int32> CVarOstraAIRegistration;
// The AI debug categories' switches: names, animations, actions, services, logic-tree service, the overall info and
// the state trees.
extern TAutoConsoleVariable<int32> CVarOstraAIDebugNames;
extern TAutoConsoleVariable<int32> CVarOstraAIDebugAnimations;
extern TAutoConsoleVariable<int32> CVarOstraAIDebugActions;
extern TAutoConsoleVariable<int32> CVarOstraAIDebugServices;
extern TAutoConsoleVariable<int32> CVarOstraAIDebugLT;
extern TAutoConsoleVariable<int32> CVarOstraAIDebugInfo;
extern TAutoConsoleVariable<int32> CVarOstraAIDebugST;
// Above 0 every logic tree counts as suspended; 1 (exactly) makes the logic-tree services trace their steps. Their
// values live in the integers beside them, which the console writes into: every logic-tree step reads them.
extern int32 GOstraAILTSetSuspension;
extern FAutoConsoleVariableRef CVarOstraAILTSetSuspension;
extern TAutoConsoleVariable<int32> CVarOstraAIReactions;
extern int32 GOstraAILTSetTestMode;
extern FAutoConsoleVariableRef CVarOstraAILTSetTestMode;
// 0 makes the path-cost and path-length query tests fall back to the engine's synchronous test.
extern TAutoConsoleVariable<int32> CVarAsyncPathfindingEnabled;
// The most asynchronous query path requests in flight or reserved per world (at least 1).
extern TAutoConsoleVariable<int32> CVarAsyncPathfindingMaxGlobalRequests;
// World seconds (at least 1) a query's asynchronous path state outlives its last run.
extern TAutoConsoleVariable<float> CVarAsyncPathfindingOrphanTimeout;
