set(TEST_DEPS vehicle_physics)
