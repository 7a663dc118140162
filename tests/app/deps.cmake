set(TEST_DEPS brambleton_app)
