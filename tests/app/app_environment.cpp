#include "tests/app/app_test_support.h"

static auto* const AppEnvironment = ::testing::AddGlobalTestEnvironment(new TAppTestEnvironment);
