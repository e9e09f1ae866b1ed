/*
 * Gives its includers shared access to one set of console variable objects; being extern, each
 * needs exactly one definition in a source file, where its console name and default value are set.
 */
#pragma once
// The stats switches: declared once here and read by every module that prints or changes stats.
#include "Core/ConsoleManager.h"

extern TAutoConsoleVariable<bool> CVarDisableProficiencyPenalties;
extern TAutoConsoleVariable<bool> CVarPrintActionSlotRegenerationStats;
extern TAutoConsoleVariable<bool> CVarPrintActiveAbilitiesCooldownStats;
extern TAutoConsoleVariable<bool> CVarPrintBloodRegenerationStats;
extern TAutoConsoleVariable<bool> CVarPrintBloodRestorationStats;
extern TAutoConsoleVariable<bool> CVarPrintCombatDamageStats;
extern TAutoConsoleVariable<bool> CVarPrintStaminaCostStats;
extern TAutoConsoleVariable<bool> CVarPrintStaminaRegenerationStats;
extern TAutoConsoleVariable<bool> CVarEachAttackShouldBeInstantKill;
extern TAutoConsoleVariable<bool> CVarPrintActiveEffectsProlongStats;
extern TAutoConsoleVariable<bool> CVarShowEnemyLevel;
// A float, unlike the bool switches above; the type here must match the one in its definition.
extern TAutoConsoleVariable<float> CVarDebugRampUpMultiplier;
