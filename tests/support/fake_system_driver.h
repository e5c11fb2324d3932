// The headless system driver, installed as the game's driver for the lifetime of a test.
#pragma once

#include "core/headless_system_driver.h"

class FakeSystemDriver : public HeadlessSystemDriver {
public:
    FakeSystemDriver() { setSystemDriver(this); }
    ~FakeSystemDriver() override { setSystemDriver(nullptr); }
};
