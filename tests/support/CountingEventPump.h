#pragma once

#include "store/EventPump.h"

#include <functional>

namespace quotarium {

// An event pump for the store's long runs without a window: counts the rounds and runs a test's step
// in each.
struct CountingEventPump : EventPump {
    int processEventsCalls = 0;
    std::function<void()> onProcessEvents;

    void processEvents() override {
        ++processEventsCalls;
        if (onProcessEvents)
            onProcessEvents();
    }
};

} // namespace quotarium
