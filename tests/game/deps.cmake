set(TEST_DEPS brambleton_scenes)
