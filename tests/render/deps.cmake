# The renderer and the window; SDL directly too, for the no-display case, and
# Xlib to read the window's class and icon as a dock does.
find_package(X11 REQUIRED)
set(TEST_DEPS engine_render engine_platform engine_input engine_core X11::X11)
