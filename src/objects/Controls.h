#pragma once
// The description adapter: core objects and tools declare their host
// parameters through it and exchange the one value of a parameter call. The
// host binding implements it; an adapter without a host description adds
// nothing. Texts are 8-bit; ids and parent ids name one description level.
#include <cstdint>

#include "cell/LabelTables.h"

class Controls {
 public:
  Controls() = default;
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;
  virtual ~Controls();

  // An open group scaling horizontally, not animatable.
  virtual void AddGroup(std::int32_t id, std::int32_t parent, const char* name,
                        std::int32_t columns) = 0;
  // A separator with a line.
  virtual void AddSeparator(std::int32_t id, std::int32_t parent) = 0;
  // A button scaling horizontally, not animatable.
  virtual void AddButton(std::int32_t id, std::int32_t parent, const char* name) = 0;
  virtual void AddBool(std::int32_t id, std::int32_t parent, const char* name,
                       bool animatable) = 0;
  // An integer in [minimum, maximum], step 1 whatever `step` says; shown as a
  // slider over the same range when `slider` is set.
  virtual void AddLong(std::int32_t id, std::int32_t parent, const char* name,
                       std::int32_t minimum, std::int32_t maximum, std::int32_t step,
                       bool slider) = 0;
  // An integer chosen from the items, as a pop-up list.
  virtual void AddCycle(std::int32_t id, std::int32_t parent, const char* name,
                        const LabelTable& items, bool animatable) = 0;
  // The same choice as a row of cycle buttons.
  virtual void AddCycleList(std::int32_t id, std::int32_t parent, const char* name,
                            const LabelTable& items, bool animatable) = 0;
  // A real entry; `unit` a host unit code ('fmet', 'fdgr', 'fpct', 'frea'),
  // flags bit 0 slider, bit 1 animatable.
  virtual void AddReal(std::int32_t id, std::int32_t parent, const char* name,
                       std::int32_t unit, std::int32_t flags, double minimum,
                       double maximum) = 0;
  // A static text.
  virtual void AddText(std::int32_t id, std::int32_t parent, const char* name) = 0;

  // The value operations address the one value of the current call, whatever
  // the id: the getters only while the host changes a parameter, the setters
  // only while it asks one.
  virtual std::int32_t GetLong(std::int32_t id) = 0;
  virtual void SetLong(std::int32_t id, std::int32_t value) = 0;
  virtual double GetReal(std::int32_t id) = 0;
  virtual void SetReal(std::int32_t id, double value) = 0;
};

// Host unit codes: four characters read as one big-endian number.
inline constexpr std::int32_t kUnitInteger = 0x666C6E67;  // "flng"
inline constexpr std::int32_t kUnitLength = 0x666D6574;   // "fmet"
inline constexpr std::int32_t kUnitDegrees = 0x66646772;  // "fdgr"
inline constexpr std::int32_t kUnitPercent = 0x66706374;  // "fpct"
inline constexpr std::int32_t kUnitReal = 0x66726561;     // "frea"
