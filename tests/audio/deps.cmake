set(TEST_DEPS engine_audio engine_core)
