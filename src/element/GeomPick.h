#pragma once
// What a pick hit on model geometry: the element, loop, edge, point on the
// edge and edge parameter, in one small record per element family. Snapping
// and tools compare them and read the hit through the virtual questions, so
// none of them needs to know the kind. A record is owned by exactly one
// GeomEventPick.
//
// Unset values: indices -1, parameters the largest double, a position whose
// x is the largest double. Questions that do not apply to a kind answer
// false, 0, -1 or the largest double.
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "base/Vec3.h"

template <class C>
class DynamicString;

// Storage of picks and their records. A rectangle selection makes millions
// of them on the picking workers, and the C heap spends more time on that
// many small blocks (above all on freeing them) than the picking itself:
// each thread carves them from blocks of its own, and a block goes back to
// the heap when its last item is deleted, on whatever thread. An item that
// outlives the rest of its block keeps the block (64 KB) alive. The delete
// passes the size the item was made with (a class's sized operator delete),
// so an item keeps only its block's address beside it. Items are aligned to
// 8 bytes: store only types of no wider alignment.
void* PickStoreAlloc(std::size_t bytes);
void PickStoreFree(void* p, std::size_t bytes);

// While one lives on a thread, that thread's deletes of store items count
// against their blocks together: one atomic step per run of items from the
// same block instead of one per item. A block whose last items such a run
// deletes goes back to the heap when the run ends (the next block's item,
// or the batch's end). Batches nest.
class PickStoreBatch {
 public:
  PickStoreBatch();
  ~PickStoreBatch();
  PickStoreBatch(const PickStoreBatch&) = delete;
  PickStoreBatch& operator=(const PickStoreBatch&) = delete;

 private:
  friend void PickStoreFree(void* p, std::size_t bytes);
  // Counts the run's deletes against its block and starts a new run.
  void Settle();

  // The run so far: its block and the deletes not yet counted.
  void* block = nullptr;
  std::int64_t pending = 0;
  PickStoreBatch* outer = nullptr;
};

class GeomPick {
 public:
  static void* operator new(std::size_t bytes) { return PickStoreAlloc(bytes); }
  static void operator delete(void* p, std::size_t bytes) { PickStoreFree(p, bytes); }

  GeomPick() = default;
  GeomPick(const GeomPick&) = default;
  GeomPick& operator=(const GeomPick&) = default;
  virtual ~GeomPick() = default;

  // Takes every field from a pick of the same kind; another kind changes
  // nothing.
  virtual void CopyFrom(const GeomPick& other) = 0;
  // A copy the caller owns.
  virtual GeomPick* Clone() const = 0;
  virtual void SetParam(double t);
  virtual void SetEdgePoint(std::int32_t pntI);

  virtual bool IsElementPick() const;
  virtual bool IsEdge() const;
  virtual bool IsEdgePoint() const;
  virtual bool IsFirstEdgePoint() const;
  // True when n is the count of an edge whose last point was hit.
  virtual bool IsLastEdgePoint(std::int32_t n) const;
  virtual bool IsEdgeParam() const;
  virtual bool IsPntPick() const;
  // Kind tests no record of the system answers true.
  virtual bool IsOtherKind1() const;
  virtual bool IsOtherKind2() const;
  virtual bool IsCurPick() const;
  virtual bool IsPolPick() const;
  virtual bool IsOtherKind3() const;
  virtual bool IsESurPick() const;
  virtual bool IsFSurPick() const;
  virtual bool IsGSurPick() const;
  virtual bool IsCurEdge() const;
  virtual bool IsCurPoint() const;
  virtual bool IsCurParam() const;
  virtual bool IsPolEdge() const;
  virtual bool IsPolEdgePoint() const;
  virtual bool IsPolEdgeParam() const;
  virtual bool IsSurLoop() const;
  virtual bool IsSurEdge() const;
  virtual bool IsSurEdgePoint() const;
  virtual bool IsSurEdgeParam() const;
  virtual bool IsGridPoint() const;
  virtual bool IsSurPos() const;
  virtual bool IsUIso() const;
  virtual bool IsVIso() const;
  virtual bool IsSameKind(const GeomPick& other) const = 0;
  // Same kind and the same element index (model point for PntPick).
  virtual bool IsSameElement(const GeomPick& other) const;
  virtual bool IsSameEdge(const GeomPick& other) const;
  // The record's line(s) on the log called name; the base writes none.
  virtual void WriteLog(const char* name) const;

  virtual std::int32_t GetElementIndex() const = 0;
  virtual std::int32_t GetLoopIndex() const = 0;
  virtual std::int32_t GetEdgeIndex() const = 0;
  virtual std::int32_t GetEdgePointIndex() const = 0;
  virtual double GetParam() const;
};

// A hit on a linear surface (triangle, quad, polygon island): a face, an
// edge, or a corner.
class PolPick : public GeomPick {
 public:
  PolPick() = default;
  PolPick(std::int32_t polI, std::int32_t polIh, std::int32_t poledgI, std::int32_t edgpntI,
          double t, const Vec3<double>& pntpos)
      : polI(polI), polIh(polIh), poledgI(poledgI), edgpntI(edgpntI), t(t), pntpos(pntpos) {}

  void CopyFrom(const GeomPick& other) override;
  GeomPick* Clone() const override { return new PolPick(*this); }
  void WriteLog(const char* name) const override;
  void SetParam(double value) override { t = value; }
  // The edge point stays as the maker set it (0 for corners, -1 else).
  bool IsElementPick() const override { return true; }
  bool IsEdge() const override { return IsPolEdge(); }
  bool IsEdgePoint() const override { return IsPolEdgePoint(); }
  bool IsEdgeParam() const override { return IsPolEdgeParam(); }
  bool IsPolPick() const override { return true; }
  bool IsPolEdge() const override;
  bool IsPolEdgePoint() const override;
  bool IsPolEdgeParam() const override;
  bool IsSameKind(const GeomPick& other) const override { return other.IsPolPick(); }
  bool IsSameEdge(const GeomPick& other) const override;
  std::int32_t GetElementIndex() const override { return polI; }
  std::int32_t GetLoopIndex() const override { return polIh; }
  std::int32_t GetEdgeIndex() const override { return poledgI; }
  // Always 0, whatever edgpntI holds: corners are addressed by the edge.
  std::int32_t GetEdgePointIndex() const override { return 0; }
  double GetParam() const override { return t; }

  std::int32_t polI = -1;
  // Loop (hole) index.
  std::int32_t polIh = -1;
  std::int32_t poledgI = -1;
  std::int32_t edgpntI = -1;
  double t = DBL_MAX;
  Vec3<double> pntpos{DBL_MAX, 0, 0};
};

// A hit on a curve: a control point of a segment, or a parameter on it.
class CurPick : public GeomPick {
 public:
  CurPick() = default;
  CurPick(std::int32_t cur, std::int32_t seg, std::int32_t segpntI, double t)
      : m_cur(cur), m_seg(seg), m_segpntI(segpntI), m_t(t) {}

  void CopyFrom(const GeomPick& other) override;
  GeomPick* Clone() const override { return new CurPick(*this); }
  void WriteLog(const char* name) const override;
  void SetParam(double t) override { m_t = t; }
  void SetEdgePoint(std::int32_t pntI) override { m_segpntI = pntI; }
  bool IsElementPick() const override { return true; }
  bool IsEdge() const override { return m_seg != -1; }
  bool IsEdgePoint() const override { return m_segpntI != -1; }
  bool IsFirstEdgePoint() const override { return m_segpntI == 0; }
  bool IsLastEdgePoint(std::int32_t n) const override { return n == m_segpntI + 1; }
  bool IsEdgeParam() const override { return m_t != DBL_MAX; }
  bool IsCurPick() const override { return true; }
  bool IsCurEdge() const override { return m_seg != -1; }
  bool IsCurPoint() const override { return m_segpntI != -1; }
  bool IsCurParam() const override { return m_t != DBL_MAX; }
  bool IsSameKind(const GeomPick& other) const override { return other.IsCurPick(); }
  bool IsSameEdge(const GeomPick& other) const override;
  std::int32_t GetElementIndex() const override { return m_cur; }
  // A curve has one loop.
  std::int32_t GetLoopIndex() const override { return 0; }
  std::int32_t GetEdgeIndex() const override { return m_seg; }
  std::int32_t GetEdgePointIndex() const override { return m_segpntI; }
  double GetParam() const override { return m_t; }

  std::int32_t m_cur = -1;
  std::int32_t m_seg = -1;
  std::int32_t m_segpntI = -1;
  double m_t = DBL_MAX;
};

// A hit on a curve-bounded or freeform surface: a loop, an edge of it, a
// point on the edge or a parameter.
class ESurPick : public GeomPick {
 public:
  ESurPick() = default;
  ESurPick(std::int32_t surfI, std::int32_t ih, std::int32_t edgI, std::int32_t edgpntI, double t)
      : surfI(surfI), ih(ih), edgI(edgI), edgpntI(edgpntI), t(t) {}

  void CopyFrom(const GeomPick& other) override;
  GeomPick* Clone() const override { return new ESurPick(*this); }
  void WriteLog(const char* name) const override;
  void SetParam(double value) override { t = value; }
  void SetEdgePoint(std::int32_t pntI) override { edgpntI = pntI; }
  bool IsElementPick() const override { return true; }
  bool IsEdge() const override { return IsSurEdge(); }
  bool IsEdgePoint() const override { return IsSurEdgePoint(); }
  bool IsFirstEdgePoint() const override { return edgpntI == 0; }
  bool IsLastEdgePoint(std::int32_t n) const override { return n == edgpntI + 1; }
  bool IsEdgeParam() const override { return IsSurEdgeParam(); }
  bool IsESurPick() const override { return true; }
  bool IsSurLoop() const override { return surfI != -1 && ih != -1; }
  bool IsSurEdge() const override { return IsSurLoop() && edgI != -1; }
  bool IsSurEdgePoint() const override { return IsSurEdge() && edgpntI != -1; }
  bool IsSurEdgeParam() const override { return IsSurEdge() && t != DBL_MAX; }
  bool IsSameKind(const GeomPick& other) const override { return other.IsESurPick(); }
  // Compares the indices the other record answers, whatever its kind.
  bool IsSameEdge(const GeomPick& other) const override;
  std::int32_t GetElementIndex() const override { return surfI; }
  std::int32_t GetLoopIndex() const override { return ih; }
  std::int32_t GetEdgeIndex() const override { return edgI; }
  std::int32_t GetEdgePointIndex() const override { return edgpntI; }
  double GetParam() const override { return t; }

  std::int32_t surfI = -1;
  std::int32_t ih = -1;
  std::int32_t edgI = -1;
  std::int32_t edgpntI = -1;
  double t = DBL_MAX;
};

// A hit on a flat surface, with the position on it.
class FSurPick : public ESurPick {
 public:
  FSurPick() = default;
  FSurPick(std::int32_t surfI, std::int32_t ih, std::int32_t edgI, std::int32_t edgpntI, double t,
           const Vec3<double>& pos)
      : ESurPick(surfI, ih, edgI, edgpntI, t), m_pos(pos) {}

  void CopyFrom(const GeomPick& other) override;
  GeomPick* Clone() const override { return new FSurPick(*this); }
  // Its own line, then the line of the surface record.
  void WriteLog(const char* name) const override;
  bool IsFSurPick() const override { return true; }
  bool IsSurPos() const override { return m_pos.x != DBL_MAX; }
  bool IsSameKind(const GeomPick& other) const override { return other.IsFSurPick(); }

  Vec3<double> m_pos{DBL_MAX, 0, 0};
};

// A hit on a freeform surface: a control grid entry, an iso line or a
// surface parameter pair.
class GSurPick : public ESurPick {
 public:
  GSurPick() = default;

  void CopyFrom(const GeomPick& other) override;
  GeomPick* Clone() const override { return new GSurPick(*this); }
  // Its own line, then the line of the surface record.
  void WriteLog(const char* name) const override;
  bool IsGSurPick() const override { return true; }
  bool IsGridPoint() const override { return m_UpntI != -1 && m_VpntI != -1; }
  bool IsSurPos() const override { return m_tU != DBL_MAX && m_tV != DBL_MAX; }
  bool IsUIso() const override { return m_UisoI != -1; }
  bool IsVIso() const override { return m_VisoI != -1; }
  bool IsSameKind(const GeomPick& other) const override { return other.IsGSurPick(); }

  // Control grid row and column.
  std::int32_t m_UpntI = -1;
  std::int32_t m_VpntI = -1;
  std::int32_t m_UisoI = -1;
  std::int32_t m_VisoI = -1;
  double m_tU = DBL_MAX;
  double m_tV = DBL_MAX;
};

// A hit on a model point that no element is asked about.
class PntPick : public GeomPick {
 public:
  PntPick() = default;
  explicit PntPick(std::int32_t pntI) : pntI(pntI) {}

  void CopyFrom(const GeomPick& other) override;
  GeomPick* Clone() const override { return new PntPick(*this); }
  void WriteLog(const char* name) const override;
  bool IsPntPick() const override { return true; }
  bool IsSameKind(const GeomPick& other) const override { return other.IsPntPick(); }
  std::int32_t GetElementIndex() const override { return pntI; }
  std::int32_t GetLoopIndex() const override { return -1; }
  std::int32_t GetEdgeIndex() const override { return -1; }
  std::int32_t GetEdgePointIndex() const override { return -1; }

  std::int32_t pntI = -1;
};
