#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (any report fails), the benchmarks
# among it (built, not run, so that none rots unseen), and runs every test. Extra arguments go to ctest (for example
# -R Name). The whole suite (no arguments) also runs each fuzz target briefly (tools/fuzz.sh; QS_FUZZ_SECONDS per
# target, 0 to skip). Each tree's build report follows its build (tools/build-report.sh). The trees keep line tables
# only (-g1): the sanitizers' reports still name file and line, and full debug info would cost a quarter of the
# compiling and twice the disk.
#
# tools/test.sh --tsan instead builds the threaded tests with ThreadSanitizer (build/tsan), the main module's and
# combat's in executables of their own, and runs them: the queries from task-system workers while the game thread
# changes the scene, the mantle checks on workers, the animation and locomotion tests with the anim instances' worker hooks on task-system workers
# (a.ParallelAnimUpdate on), the movement steps on their records in the four asynchronous schedules, the combat
# guard snapshot a worker copies while the game thread rewrites it, and the traversal component's ledge tasks while
# the game thread moves their owner, the shadowstep's aim tasks while the game thread reads their target (also in
# the end-to-end steps, with the movement and anti-gravity walking's surface tasks on workers), and the
# claw ride's and anti-gravity walking's surface tasks while the game thread drives their modes, the navigation
# mesh's queries, asynchronous searches and wall and portal queries from workers while the game thread rebuilds its tiles, and the player camera evaluated from a task,
# whose control rotation waits in the camera manager for the game thread, and the quest system's wake-ups from workers
# while the game thread changes its waiting list, and the bypassing detectors on workers while the game thread's tick
# adds, releases and publishes pairs, and the high-level tree's shared instance-data cache read from workers while the
# game thread resets it, and the road followers' steering tasks while the game thread swaps the road graphs under their
# lock, and the sound engine's callback thread handing its callbacks to the voice manager's queue while the game thread
# posts and stops; any report fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ "${1:-}" = "--tsan" ]; then
  TSAN_DIR="${QS_TSAN_BUILD_DIR:-$QS_ROOT/build/tsan}"
  # Without the precompiled headers: a source that leans on them for an include it lacks fails here.
  qs_setup "$TSAN_DIR" -DCMAKE_BUILD_TYPE=Debug -DQS_TSAN=ON -DQS_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    "${QS_TREE_OPTIONS[@]}" -DQS_PCH=OFF >/dev/null
  qs_build_reported "$TSAN_DIR" --target PlatformCoreTests PlatformPhysicsTests PlatformFrameworkTests PlatformNavigationTests \
    OstraCameraTests OstraLocomotionTests PlatformAnimationTests VantrelAnimTests VantrelCombatThreadTests QuillstoneThreadTests PlatformAITests QuestTests OstraBypassingTests OstraRoadsTests OstraHLTreeTests OstraFoliageTests \
    PlatformAudioTests WwiseExtensionsTests
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
  for tests in "$TSAN_DIR"/Platform/PlatformCoreTests "$TSAN_DIR"/Platform/PlatformPhysicsTests "$TSAN_DIR"/Platform/PlatformFrameworkTests "$TSAN_DIR"/Platform/PlatformNavigationTests \
    "$TSAN_DIR"/Plugins/OstraLocomotion/Source/OstraLocomotion/OstraLocomotionTests "$TSAN_DIR"/Platform/PlatformAnimationTests \
    "$TSAN_DIR"/Source/VantrelAnim/VantrelAnimTests "$TSAN_DIR"/Platform/PlatformAITests "$TSAN_DIR"/Plugins/OstraFoliage/Source/OstraFoliage/OstraFoliageTests \
    "$TSAN_DIR"/Platform/PlatformAudioTests "$TSAN_DIR"/Plugins/WwiseExtensions/Source/WwiseExtensions/WwiseExtensionsTests; do
    "$tests" --gtest_brief=1
  done
  "$TSAN_DIR"/Source/VantrelCombat/VantrelCombatThreadTests --gtest_brief=1 --gtest_filter='CombatComponentTest.TheGuardSnapshot*'
  "$TSAN_DIR"/Source/Quillstone/QuillstoneThreadTests --gtest_brief=1 --gtest_filter='TraversalComponentTest.Threads*:TraversalComponentTest.EndOfPlay*:ShadowstepStepTest.Threads*:ShadowstepStepTest.EndOfPlay*:ShadowstepStepTest.EndToEnd*'
  "$TSAN_DIR"/Source/Quillstone/QuillstoneThreadTests --gtest_brief=1 --gtest_filter='ClawRideTableTest.*:ClawRideProbeTest.*'
  "$TSAN_DIR"/Source/Quillstone/QuillstoneThreadTests --gtest_brief=1 --gtest_filter='AntiGravModeTest.*'
  "$TSAN_DIR"/Plugins/OstraCamera/Source/OstraCamera/OstraCameraTests --gtest_brief=1 --gtest_filter='FCameraStackTest.OffTheGameThread*'
  "$TSAN_DIR"/Plugins/Talmer/Quest/Source/Quest/QuestTests --gtest_brief=1 --gtest_filter='QuestSystemTest.WakeUpsFromWorkers*'
  "$TSAN_DIR"/Plugins/OstraAI/Source/OstraHLTree/OstraHLTreeTests --gtest_brief=1 --gtest_filter='HLTreeCacheTest.*'
  "$TSAN_DIR"/Plugins/OstraBypassing/Source/OstraBypassing/OstraBypassingTests --gtest_brief=1 --gtest_filter='BypassingThreadTest.*'
  "$TSAN_DIR"/Plugins/OstraRoads/Source/OstraRoads/OstraRoadsTests --gtest_brief=1 --gtest_filter='RoadPathFinding.*:HybridPaths.AnAsynchronous*:RoadSteeringTasks.*:RoadFollowing*:Road*Transitions*'

  exit 0
fi

BUILD_DIR="${QS_BUILD_DIR:-$QS_ROOT/build/test}"
qs_setup "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DQS_SANITIZE=ON -DQS_BUILD_BENCHMARKS=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  "${QS_TREE_OPTIONS[@]}" >/dev/null
qs_build_reported "$BUILD_DIR"

if [ $# -eq 0 ] && [ "${QS_FUZZ_SECONDS:-10}" != "0" ]; then
  "$QS_ROOT/tools/fuzz.sh" "${QS_FUZZ_SECONDS:-10}"
fi

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(qs_jobs)" "$@"
