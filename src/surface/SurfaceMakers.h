#pragma once
// Start-up registration of the freeform surface kinds with the element
// makers by type id, through which the model stream creates them.

// True when every kind took its place.
bool RegisterSurfaceMakers();
