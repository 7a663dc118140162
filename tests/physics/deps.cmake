set(TEST_DEPS engine_physics)
