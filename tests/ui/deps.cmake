set(TEST_DEPS engine_ui engine_core engine_input engine_render)
