#pragma once

#include <chrono>

namespace pelmora {

// Every wait of the program in one place, so tests can run the
// 42-second time-out and the 7-second restore wait in milliseconds.
struct Timing
{
    std::chrono::milliseconds replyTick{2000};     // the reply timers of a send and of the account check
    int timeoutTicks = 20;                         // the tick after this many is the time-out
    std::chrono::milliseconds restoreWait{7000};   // result stays readable before " Idle"
    std::chrono::milliseconds partPause{3000};     // between the parts of a picture message
    std::chrono::milliseconds firstRunDelay{500};  // a first run's preferences after start-up
};

// The process-wide timing; tests replace its values before they start.
Timing &timing();

} // namespace pelmora
