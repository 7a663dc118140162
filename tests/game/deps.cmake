set(TEST_DEPS brambleton_game)
