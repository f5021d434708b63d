#pragma once

namespace app {

// The hourglass while a save or cancel talks to the database: a desk that
// waits for another desk's lock (a few seconds at most, then a message)
// sees that the program is working, not frozen.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace app
