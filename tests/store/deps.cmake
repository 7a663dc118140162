# SQLite directly too: the tests build damaged and foreign-shaped files by hand.
set(TEST_DEPS engine_store engine_platform SQLite::SQLite3)
