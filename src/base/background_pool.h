#pragma once

class QThreadPool;

namespace pelmora {

// The threads that take work off the window's: reading a picture, making the
// history ready. Not Qt's global pool: the raster paint engine shares out its
// fills on that one and waits for them, so a long task of ours there would
// hold up the window's painting.
QThreadPool &backgroundPool();

} // namespace pelmora
