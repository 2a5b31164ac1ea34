#pragma once
// Per-thread scratch arrays of the topology records and of plain ints and
// bytes. A user takes its array for the length of its work (the array comes
// empty, with the storage of earlier uses) and must not call another user of
// the same array meanwhile.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SMBuff.h"
#include "base/SSlave.h"
#include "cell/EdgTopo.h"
#include "cell/PntTopo.h"

template <class T>
using ScratchHold = SSlave<SMBuff<DynamicArray<T>>>;

// Made for PntTopo, EdgTopo, IdEtp, std::int32_t and std::uint8_t.
template <class T>
ScratchHold<T> TakeScratch();

extern template ScratchHold<PntTopo> TakeScratch<PntTopo>();
extern template ScratchHold<EdgTopo> TakeScratch<EdgTopo>();
extern template ScratchHold<IdEtp> TakeScratch<IdEtp>();
extern template ScratchHold<std::int32_t> TakeScratch<std::int32_t>();
extern template ScratchHold<std::uint8_t> TakeScratch<std::uint8_t>();
