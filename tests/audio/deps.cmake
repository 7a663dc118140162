set(TEST_DEPS engine_audio)
