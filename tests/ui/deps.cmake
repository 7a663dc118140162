set(TEST_DEPS engine_ui)
