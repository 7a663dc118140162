# The shared reader of the TOML data files.
set(TEST_DEPS engine_data)
