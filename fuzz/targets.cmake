# The fuzz targets: one source file fuzz/<name>.cpp each, seeds in fuzz/corpus/<name>/ and the
# inputs of crashes once found in fuzz/regressions/<name>/. Adding a target is one line here;
# the libFuzzer build (fuzz/) and the corpus replay of the tests (tests/fuzz/) both read it.
set(HIGHRISE_FUZZ_TARGETS
  saved_record
  settings
  http_date
  http_headers
  cloud_save
  state_file
  replay
)
# What every target links.
set(HIGHRISE_FUZZ_LIBS hr_game_progress hr_game_replay)
