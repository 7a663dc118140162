set(TEST_DEPS engine_core)
