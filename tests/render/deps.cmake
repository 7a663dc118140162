# The renderer and the window; SDL directly too, for the no-display case.
set(TEST_DEPS engine_render engine_platform engine_input engine_core)
