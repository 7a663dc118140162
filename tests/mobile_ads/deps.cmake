set(TEST_DEPS mobile_ads)
