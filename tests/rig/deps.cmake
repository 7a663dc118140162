set(TEST_DEPS brambleton_scenes brambleton_game vehicle_physics engine_core engine_input engine_physics engine_render
    engine_ui)
