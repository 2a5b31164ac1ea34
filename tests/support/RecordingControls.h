/*
 * Checks a dialog description without a host: code under test calls the Add methods, each formats
 * its own extra text, and Log turns that into a line and appends it to entries. The queries Ids,
 * Has, LineOf and LinesFrom search that one list in declaration order, so a test can compare ids
 * or exact text. Value traffic is separate: a test fills inLong or inReal before the code reads
 * them, and inspects the maps, last values and count after it writes.
 */
#pragma once
// A Controls that records every declaration as one line of text and answers
// the value getters from settable incoming values; the setters record what
// they hand over.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "objects/Controls.h"

class RecordingControls : public Controls {
 public:
  void AddGroup(std::int32_t id, std::int32_t parent, const char* name,
                std::int32_t columns) override {
    Log("group", id, parent, name, std::to_string(columns));
  }
  void AddSeparator(std::int32_t id, std::int32_t parent) override {
    Log("separator", id, parent, "", "");
  }
  void AddButton(std::int32_t id, std::int32_t parent, const char* name) override {
    Log("button", id, parent, name, "");
  }
  void AddBool(std::int32_t id, std::int32_t parent, const char* name, bool animatable) override {
    Log("bool", id, parent, name, animatable ? "anim" : "");
  }
  void AddLong(std::int32_t id, std::int32_t parent, const char* name, std::int32_t minimum,
               std::int32_t maximum, std::int32_t step, bool slider) override {
    // A range of 0 to 10 in steps of 2 with a slider gives "0..10 step 2 slider".
    Log("long", id, parent, name,
        std::to_string(minimum) + ".." + std::to_string(maximum) + " step " +
            std::to_string(step) + (slider ? " slider" : ""));
  }
  void AddCycle(std::int32_t id, std::int32_t parent, const char* name, const LabelTable& items,
                bool animatable) override {
    Log("cycle", id, parent, name, Items(items) + (animatable ? " anim" : ""));
  }
  void AddCycleList(std::int32_t id, std::int32_t parent, const char* name,
                    const LabelTable& items, bool animatable) override {
    Log("cyclelist", id, parent, name, Items(items) + (animatable ? " anim" : ""));
  }
  void AddReal(std::int32_t id, std::int32_t parent, const char* name, std::int32_t unit,
               std::int32_t flags, double minimum, double maximum) override {
    char buffer[96];
    // Seventeen significant digits let every double survive the trip to text, so 0.1 prints as
    // 0.10000000000000001. The longest result takes 71 characters, which fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%08x %d %.17g..%.17g", static_cast<unsigned>(unit),
                  static_cast<int>(flags), minimum, maximum);
    Log("real", id, parent, name, buffer);
  }
  void AddText(std::int32_t id, std::int32_t parent, const char* name) override {
    Log("text", id, parent, name, "");
  }

  // The id is ignored, so every parameter reads the same value until the test changes it.
  std::int32_t GetLong(std::int32_t) override { return inLong; }
  void SetLong(std::int32_t id, std::int32_t value) override {
    setLongs[id] = value;
    lastLong = value;
    ++sets;
  }
  double GetReal(std::int32_t) override { return inReal; }
  void SetReal(std::int32_t id, double value) override {
    setReals[id] = value;
    lastReal = value;
    ++sets;
  }

  // The ids declared, in order.
  std::vector<std::int32_t> Ids() const {
    std::vector<std::int32_t> out;
    for (const Entry& e : entries) out.push_back(e.id);
    return out;
  }
  bool Has(std::int32_t id) const {
    for (const Entry& e : entries)
      if (e.id == id) return true;
    return false;
  }
  // Gives the first match when an id was declared twice. The pointer leads into entries, so a
  // later declaration or Clear can invalidate it.
  const std::string* LineOf(std::int32_t id) const {
    for (const Entry& e : entries)
      if (e.id == id) return &e.line;
    return nullptr;
  }
  // The lines from the entry of first on, up to the entry of stop (left
  // out) or the end; none when first is not declared.
  std::vector<std::string> LinesFrom(std::int32_t first, std::int32_t stop) const {
    std::vector<std::string> out;
    bool in = false;
    for (const Entry& e : entries) {
      if (e.id == first) in = true;
      // Tested before the push, so stop's own line stays out. A stop met before first, or equal to
      // it, yields an empty list.
      if (e.id == stop) break;
      if (in) out.push_back(e.line);
    }
    return out;
  }
  // The incoming values, lastLong and lastReal keep their contents; sets tells whether anything
  // was written since.
  void Clear() {
    entries.clear();
    setLongs.clear();
    setReals.clear();
    sets = 0;
  }

  struct Entry {
    std::int32_t id;
    std::int32_t parent;
    std::string line;  // "kind id parent 'name' extra"
  };
  std::vector<Entry> entries;

  // Incoming values of a parameter change.
  std::int32_t inLong = 0;
  double inReal = 0;
  // Values handed over by a parameter query.
  std::map<std::int32_t, std::int32_t> setLongs;
  std::map<std::int32_t, double> setReals;
  std::int32_t lastLong = 0;
  double lastReal = 0;
  int sets = 0;

 private:
  static std::string Items(const LabelTable& items) {
    std::string out = "[";
    for (std::int32_t i = 0; i < items.count; ++i) {
      if (i > 0) out += "|";
      // A null label becomes empty text but keeps its bar, so A, null, B gives "[A||B]" and
      // positions still match.
      out += items[i] != nullptr ? items[i] : "";
    }
    return out + "]";
  }
  void Log(const char* kind, std::int32_t id, std::int32_t parent, const char* name,
           const std::string& extra) {
    std::string line = std::string(kind) + " " + std::to_string(id) + " " +
                       std::to_string(parent) + " '" + (name != nullptr ? name : "") + "'";
    // Skipping empty extra avoids a trailing space, which exact comparisons would notice.
    if (!extra.empty()) line += " " + extra;
    entries.push_back({id, parent, line});
  }
};
