# What a demo run finds in its saved directory before it starts, beyond its configuration files; sourced by
# tools/demo-logs.sh, the smoke test and the save-anywhere test, so that each run of a demo starts from the same files.
#
#   qs_demo_setup NAME SAVED   prepares the saved directory SAVED for the demo run NAME (DemoRuns.txt's name)

# The playthrough's load window offers a slot whose metadata lists it as an old manual save (older than any the run
# makes, so it comes last) but whose data is no save (a file cut short, say): the game must refuse to load it and play
# on.
# The errors the refused load of that slot reports, which the tests that run the playthrough expect.
QS_DEMO_SETUP_ERRORS='^LogPersistency: Error: (FSaveReaderImpl: header: expected "QSAV" at 0|Game RESTORE ERROR!|LOADING ERROR!)$'

qs_demo_setup() {
  case "$1" in
    DemoPlaythrough | DemoPlaythroughAsync)
      mkdir -p "$2/SaveGames"
      printf 'not a save: the file was cut short\n' >"$2/SaveGames/DamagedSave.sav"
      printf '%s\n' '{"Meta": {"SaveName": "DamagedSave", "Date": "2020.01.01-00.00.00", "Type": 0, "TypeString": "Manual",' \
        '"GameVersion": 5, "SaveVersion": 142}}' >"$2/SaveGames/DamagedSave.meta"
      ;;
  esac
}
