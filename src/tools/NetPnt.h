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

#include "base/SSlave.h"
#include "base/Vec3.h"
#include "cell/Vec3DIoCell.h"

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
  // Bound to the tool, at world point p taken into the tool's plane.
  NetPnt(CsTool& tool, const Vec3<double>& world);

  // From another point: a bound source on a set plane fills this point's
  // exchange vector with its world position; otherwise, when this point is
  // bound on a set plane, "Pos" takes the source's exchange vector in this
  // tool's plane. Anything else changes nothing.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // The change hook, run by the owning list: nothing while unbound; bound,
  // the point's own flags and its members' are cleared.
  virtual void ClearChanged();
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
  SSlave<Cell> tool;
};
