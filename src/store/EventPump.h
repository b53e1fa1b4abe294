#pragma once

namespace quotarium {

// What a long run of the store (a rebuild of the source list, a batch of imported cards) asks of the
// window between two batches: time to repaint and to take the user's input. The commands' screen is
// one; a run without a window passes one that does nothing.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

} // namespace quotarium
