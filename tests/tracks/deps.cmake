# The track painters and the effect viewer, and the renderer, physics and input they run on.
set(TEST_DEPS brambleton_game engine_core engine_input engine_physics engine_platform engine_render engine_ui)
