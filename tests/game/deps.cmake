set(TEST_DEPS brambleton_scenes brambleton_game mobile_ads engine_audio engine_core engine_input engine_physics
    engine_platform engine_render engine_store engine_ui vehicle_physics)
