// Bytes become a host polygon object or spline through the host's raw
// setters (corners, segment runs, n-gon edge codes and selection indices
// stored without the host's checks), then the model is made from it, the
// three selections are read and written back and the points written back.
// Nothing may crash, and every index handed back must fit the model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "c4d/C4dNurbs.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostSelection.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "geom/CSys.h"
#include "headless/Host.h"

namespace {

// A broken rule aborts, so the fuzzer keeps the input that caused it.
void Check(bool ok) {
  if (!ok) std::abort();
}

// A cursor over the fuzzer's input, which it does not own. Past the end every read gives 0, so an
// input of any length drives a whole run and repeats exactly.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  // Small indices mostly, with an out-of-range or marked value now and then.
  std::int32_t Index(std::int32_t range) {
    // The top three bits choose the case. With range 10, 0x17 (23) gives 3, 0xC5 gives 15, just
    // past the end, and 0xE3 gives -4. A range of 0 returns the byte itself, which avoids a modulo
    // by zero.
    const std::uint8_t b = U8();
    switch (b >> 5) {
      case 7:
        return -1 - (b & 7);
      case 6:
        return range + (b & 31);
      default:
        return range > 0 ? b % range : b;
    }
  }
  // A code is four times the polygon plus the side in the low two bits: flags 0x06 with polygon 2
  // gives 10, marked as an outline end. The polygon comes from Index, so the code may be negative
  // or past the last polygon.
  std::int32_t EdgeCode(std::int32_t polygons) {
    const std::uint8_t flags = U8();
    std::int32_t code = 4 * Index(polygons) + (flags & 3);
    if (flags & 4) code |= cinema::kEdgeOutlineEnd;
    if (flags & 8) code |= cinema::kEdgeInvalid;
    // Replaces the code built so far: only its low 16 bits stay, under a set sign bit, so 10
    // becomes 0x8000000A.
    if ((flags & 0xF0) == 0xF0) code = static_cast<std::int32_t>(0x80000000u | (code & 0xFFFF));
    return code;
  }
  bool Empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Up to 11 values in input order, neither sorted nor rid of duplicates; exhausted input gives an
// empty list.
std::vector<std::int32_t> Indices(Bytes& in, std::int32_t range) {
  std::vector<std::int32_t> out(in.U8() % 12);
  for (std::int32_t& i : out) i = in.Index(range);
  return out;
}

void Run(headless::Host& host, cinema::HostObject* object, bool isPolygon, Bytes& in) {
  cinema::PointHostObject* points = object->ToPoint();
  const std::int32_t n = points->GetPointCount();
  host.RawSetSelection(points->GetPointSelection(), Indices(in, n));
  std::int32_t polygons = 0;
  if (isPolygon) {
    cinema::PolygonHostObject* p = object->ToPolygon();
    polygons = p->GetPolygonCount();
    host.RawSetSelection(p->GetPolygonSelection(), Indices(in, polygons));
    // Edges are numbered four to a polygon, hence the range.
    host.RawSetSelection(p->GetEdgeSelection(), Indices(in, 4 * polygons));
  }
  CSys<double> frame;
  frame.origin = {1, 2, 3};
  const std::uint8_t mode = in.U8();
  // Bit 0 of mode passes the moved frame instead of none; bit 1 turns the last argument off.
  std::unique_ptr<cinema::C4dNurbs> model(
      cinema::C4dNurbs::FromObject(object, (mode & 1) ? &frame : nullptr, (mode & 2) == 0));
  // No model is an accepted outcome, not a failure.
  if (model == nullptr) return;
  model->BuildPointTopology();
  const std::int32_t elements = model->elements.GetCount();
  // An entry of -1 names no element; any other must index the model's elements.
  for (std::int32_t m : model->polygonMap) Check(m >= -1 && m < elements);

  // The last argument picks the kind read, and with it the cell type the casts below rely on: 1
  // elements, 2 edges, 3 points.
  std::unique_ptr<Cell> polys(cinema::C4dNurbs::ReadHostSelection(model.get(), object, 1));
  std::unique_ptr<Cell> edges(cinema::C4dNurbs::ReadHostSelection(model.get(), object, 2));
  std::unique_ptr<Cell> pnts(cinema::C4dNurbs::ReadHostSelection(model.get(), object, 3));
  if (polys != nullptr)
    for (std::int32_t e : static_cast<DArElemICell*>(polys.get())->array)
      Check(e >= 0 && e < elements);
  if (edges != nullptr)
    for (const EdgTopo& e : static_cast<DArEtpCell*>(edges.get())->array)
      Check(e.elemI >= 0 && e.elemI < elements);
  if (pnts != nullptr)
    for (std::int32_t i : static_cast<DArPntICell*>(pnts.get())->array) Check(i >= 0 && i < n);

  // Written back as read, then with lists the bytes make up.
  cinema::C4dNurbs::WritePointSelection(static_cast<DArPntICell*>(pnts.get()), object);
  // A selection that came back null is passed on as null, so the writers meet that case too.
  cinema::C4dNurbs::WritePolygonSelection(static_cast<DArElemICell*>(polys.get()), object);
  cinema::C4dNurbs::WriteEdgeSelection(static_cast<DArEtpCell*>(edges.get()), object, model.get());
  DArElemICell someElements;
  for (std::int32_t i : Indices(in, elements)) someElements.array.Add(i);
  cinema::C4dNurbs::WritePolygonSelection(&someElements, object);
  DArEtpCell someEdges;
  // The index list is drawn whole before the loop; each edge then takes one more byte for its
  // side, which may fall outside 0 to 3.
  for (std::int32_t i : Indices(in, elements)) someEdges.array.Add(EdgTopo{i, 0, in.Index(4)});
  cinema::C4dNurbs::WriteEdgeSelection(&someEdges, object, model.get());
  DArPntICell somePoints;
  for (std::int32_t i : Indices(in, n)) somePoints.array.Add(i);
  cinema::C4dNurbs::WritePointSelection(&somePoints, object);

  // Host indices the bytes change, some past the points.
  for (Pnt<double>& p : model->points.points)
    if (in.U8() & 1) p.origin = in.Index(n);
  // Comes after the selection writes, so those see the model with its origins as built.
  cinema::C4dNurbs::WritePointPositions(object, model.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  headless::Host host;
  host.SetCallLogEnabled(false);
  cinema::Document* doc = host.NewDocument("fuzz");
  // Bit 0 chooses polygon object or spline. For a spline the bits above it give the type modulo 5,
  // while 0x10 and 0x20 also ask for tangents and closing: 0x31 is type 4, with both.
  const std::uint8_t head = in.U8();
  const std::int32_t n = in.U8() % 24;
  // Points fall on a 16 by 16 grid in one plane, so coincident and collinear ones are common.
  auto place = [&]() { return maxon::HVec3{double(in.U8() % 16), double(in.U8() % 16), 0.0}; };

  if ((head & 1) == 0) {
    const std::int32_t count = in.U8() % 16;
    cinema::PolygonHostObject* p = cinema::AllocPolygonObject(n, count);
    if (p == nullptr) return 0;
    Check(doc->InsertObject(p, nullptr, nullptr, false));
    maxon::HVec3* pts = n > 0 ? p->GetPointsW() : nullptr;
    for (std::int32_t i = 0; pts != nullptr && i < n; ++i) pts[i] = place();
    for (std::int32_t i = 0; i < count; ++i) {
      cinema::HostPolygon q{in.Index(n), in.Index(n), in.Index(n), in.Index(n)};
      // A fourth corner equal to the third is the host's form of a triangle.
      if (in.U8() & 1) q.d = q.c;
      host.RawSetPolygon(p, i, q);
    }
    const std::int32_t ngons = in.U8() % 4;
    for (std::int32_t g = 0; g < ngons; ++g) {
      // Members and outline codes are drawn separately, so an outline need not fit its polygons.
      const std::vector<std::int32_t> members = Indices(in, count);
      std::vector<std::int32_t> codes(in.U8() % 12);
      for (std::int32_t& c : codes) c = in.EdgeCode(count);
      host.RawSetNgon(p, p->GetNgonCount(), members, codes);
    }
    Run(host, p, true, in);
    return 0;
  }
  cinema::SplineHostObject* s = cinema::AllocSplineObject(n, (head >> 1) % 5);
  if (s == nullptr) return 0;
  Check(doc->InsertObject(s, nullptr, nullptr, false));
  const std::int32_t segments = in.U8() % 5;
  if (segments > 0) s->Resize(n, segments);
  maxon::HVec3* pts = n > 0 ? s->GetPointsW() : nullptr;
  for (std::int32_t i = 0; pts != nullptr && i < n; ++i) pts[i] = place();
  cinema::HostTangent* tangents = (head & 0x10) && n > 0 ? s->GetTangentsW() : nullptr;
  for (std::int32_t i = 0; tangents != nullptr && i < n; ++i) tangents[i] = {place(), place()};
  for (std::int32_t i = 0; i < segments; ++i) {
    cinema::HostSegment seg;
    // The range is n + 1 so that a segment may hold all n points. With n = 4, byte 6 gives 1, 0xC0
    // gives 5 and 0xE0 gives -1, and the counts need not add up to n.
    seg.count = in.Index(n + 1);
    seg.closed = in.U8() & 1;
    host.RawSetSegment(s, i, seg);
  }
  s->SetParameter(cinema::ElemId(cinema::kParamSplineClosed),
                  cinema::ParamValue::Bool((head & 0x20) != 0));
  Run(host, s, false, in);
  return 0;
}
