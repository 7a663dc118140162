set(TEST_DEPS mobile_ads engine_core engine_input engine_ui)
