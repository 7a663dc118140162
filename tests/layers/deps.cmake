# Reads the source tree and the build's target graph; links nothing of ours.
set(TEST_DEPS)
