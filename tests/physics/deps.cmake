set(TEST_DEPS engine_physics engine_core)
