#pragma once
// Parts of the host's work that the installation benchmark leaves out, one
// at a time, to price each by the difference. Read once from the environment
// variable EMBEDDEDUIHOST_MEASURE, a list of words; unset (as everywhere but
// in the benchmark), nothing is left out.
//   unguarded  EmbeddedUIHandler runs on the installer's thread, not the guarded one
//   nocosting  /precost costs nothing (nor finds the related products) before the UI; by
//              default the UI phase costs nothing anyway
//   nocall     the route counts and filters each message but never passes it to the DLL

namespace host {

enum class MeasuredPart { GuardedThread, CostingFirst, HandlerCall };

// True when the benchmark asked to leave this part out.
bool LeftOutForMeasurement(MeasuredPart part);

}  // namespace host
