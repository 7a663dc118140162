set(TEST_DEPS engine_input)
