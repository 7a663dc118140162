set(TEST_DEPS engine_input engine_core)
