#pragma once
// One point of a drawn chain: its position in the coordinates of the owning
// tool's working plane ("Pos"), an unused normal ("Norm"), a weight for
// control-point curves ("Weight") and a corner radius ("Radius", a length
// in model units). The inherited 3D vector is the exchange slot through
// which a chain moves between tools on different planes: a bound point
// writes its world position there, an unbound one hands it on.
//
// A point made by the registry or read from a stream is unbound: its tool
// link is empty until the owning tool binds it.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "cell/Vec3DIoCell.h"
#include "tools/HndLeg.h"

class CsTool;
class Tag;

class NetPnt : public Vec3DIoCell {
  CELL_CLASS_NAMED(NetPnt, "NetPnt", Vec3DIoCell::kClassId)
  static Cell* New() { return new NetPnt; }

  // Member positions.
  static constexpr std::int32_t kPos = 0;
  static constexpr std::int32_t kNorm = 1;
  static constexpr std::int32_t kWeight = 2;
  static constexpr std::int32_t kRadius = 3;
  static constexpr std::int32_t kMemberCount = 4;
  static constexpr double kDefaultWeight = 1.0;

  // Unbound, the members at their defaults, a zero exchange vector.
  NetPnt();
  // Bound to the tool, at world point p taken into the tool's plane, with
  // its handle; a tool radius other than 0 becomes the point's.
  NetPnt(CsTool& tool, const Vec3<double>& world);
  // The handle goes before the tool link.
  ~NetPnt() override;

  // From another point: a bound source on a set plane fills this point's
  // exchange vector with its world position; otherwise, when this point is
  // bound on a set plane, "Pos" takes the source's exchange vector in this
  // tool's plane. Anything else changes nothing.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // The change hook, run by the owning list. Nothing while unbound. Bound:
  // the handle is made when missing; a changed "ToolValType" of the tool
  // binds the handle's value to "Weight" (type 0) or "Radius" (type 1); a
  // changed tool "Radius" becomes the point's (unmarked) unless the point's
  // own changed too; a changed "Pos"
  // moves the handle (not its drag start); a changed point "Radius" is
  // written to the tool's through edit access. Then the point's flags and
  // its members' are cleared.
  virtual void ClearChanged();
  // A CsHnd (rank 1, left out of the nearest pass) when the tool's
  // "UcsChain" is set or snapping's "Mode" is 1 or 2, else a plain leg
  // (rank 0); at world("Pos"), unbounded, its value type the tool's
  // "ToolValType", which is marked changed so the next hook binds the value.
  // Nothing while unbound.
  void MakeHandle();
  HndLeg* GetHandle() const { return handle.Get(); }
  // The four members, once.
  void BuildMembers() override;
  // "Radius" 0, "Weight" 1, "Norm" and "Pos" zero.
  void ResetDefaults() override;

  void BindTool(CsTool& tool);
  // The tool when it still exists.
  CsTool* GetTool() const;
  // The tool's plane when bound and set (its view index not -1), else null.
  const CsTool* ToolOnSetPlane() const;

  Vec3<double> GetPos() const;
  // Writes "Pos" through edit access (marking it changed).
  void SetPos(const Vec3<double>& local);
  double GetWeight() const;
  // Writes "Weight" through edit access.
  void SetWeight(double w);
  double GetRadius() const;
  // A raw model-unit number, never converted from metres.
  void SetRadius(double r);
  // "Pos" in world coordinates of the bound tool's plane; "Pos" itself
  // without a tool.
  Vec3<double> WorldPos() const;

 private:
  Tag* pos = nullptr;
  Tag* norm = nullptr;
  Tag* weight = nullptr;
  Tag* radius = nullptr;
  // The tool's first persistent member of that name; null without one.
  Tag* ToolMember(const char* name) const;

  SSlave<Cell> tool;
  SObject<HndLeg> handle;
};
