/*
 * Engraves a profile into the selected quads of a source model. Rebuild turns quads with a
 * selected pair of opposite edges into candidates, grows these into rectangular grids, chooses a
 * direction for each grid, lays cross-sections through it and places the profile on each section.
 * Faces between neighbouring sections, and caps at the open ends, form the result. The steps have
 * to keep this order, because each reads links, sides or points left by the one before. Candidates
 * are named by their index throughout, and a map kept per thread leads from a source element to
 * its candidate.
 */
#include "objects/EngraverNurbs.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/BRay3.h"
#include "base/ThreadLocal.h"
#include "cell/SurfEtp.h"
#include "element/FSur.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "geom/CSys.h"
#include "geom/DrawArrow.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/Vpt.h"
#include "model/EdgeKeys.h"
#include "objects/ShapeOptions.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// Element kind bit of a quad.
constexpr std::int32_t kQuadKind = 8;
// Annotation style of the cross-section and its arrows; arrow head length
// and width in pixels.
constexpr int kSectionStyle = 11;
constexpr double kArrowLength = 10;
constexpr double kArrowWidth = 4;

// The candidate of each source element during a build, and the coincidence
// results: reused between builds of a thread.
DynamicArray<std::int32_t>& CandidateMap() {
  // The map belongs to the thread, not to one builder: CandidateOf is right only until another
  // build on the same thread fills it again.
  static thread_local ThreadLocal<DynamicArray<std::int32_t>> map;
  return *map;
}
DynamicArray<SurfEtp>& CoincidentList() {
  static thread_local ThreadLocal<DynamicArray<SurfEtp>> list;
  return *list;
}

// Axis index to direction; 6 and 7 (and anything else) the zero vector.
V3 AxisDir(std::int32_t axis) {
  static const V3 kDirs[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  return axis >= 0 && axis < 6 ? kDirs[axis] : V3{0, 0, 0};
}

// Brings negative values into 0 to 3 as well: -1 gives (-1 + 4) % 4 = 3. The 64-bit argument lets
// callers subtract one without overflow.
std::int32_t Mod4(std::int64_t v) {
  return static_cast<std::int32_t>(((v % 4) + 4) % 4);
}

// The sum of two offset directions, scaled so that a point offset along it
// keeps its distance from both faces: unit(a + b) / cos(g / 2), g the angle
// between them. With one zero vector the other one as it is; with both, or
// a zero sum, the zero vector.
V3 Merge(const V3& a, const V3& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 && lb == 0) return V3{0, 0, 0};
  if (la == 0) return b;
  if (lb == 0) return a;
  const V3 sum = a + b;
  if (Length(sum) == 0) return V3{0, 0, 0};
  // Rounding can push the quotient just past 1, where acos gives no number, hence the clamp. For
  // (1,0,0) and (0,1,0) the angle is 90 degrees, and the unit sum divided by cos 45 degrees is
  // (1,1,0): a step of h along it moves h away from both faces.
  const double g = std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0));
  return Unit(sum) / std::cos(g / 2);
}

V3 Corner(const Quad& q, const EdgTopo& edge, std::int32_t end, std::int32_t* kind,
          std::int32_t* index) {
  PntTopo at;
  at.elemI = edge.elemI;
  at.loopI = 0;
  at.edgI = edge.edgI;
  at.pntI = end;
  const PRef<double>* r = q.GetPointRef(at);
  // A missing point reference yields the zero vector with kind and index -1, so callers that
  // compare indices have to test for index >= 0 first.
  if (r == nullptr) {
    if (kind) *kind = -1;
    if (index) *index = -1;
    return V3{0, 0, 0};
  }
  if (kind) *kind = r->kind;
  if (index) *index = r->index;
  return r->Pos();
}

V3 EdgeDirection(const Quad& q, const EdgTopo& edge) {
  return Corner(q, edge, 1, nullptr, nullptr) - Corner(q, edge, 0, nullptr, nullptr);
}

V3 EdgeMiddle(const Quad& q, const EdgTopo& edge) {
  return (Corner(q, edge, 0, nullptr, nullptr) + Corner(q, edge, 1, nullptr, nullptr)) * 0.5;
}

// The edge one step on in the grid's numbering: for a quad the edge
// numbered one lower.
EdgTopo StepEdge(const EdgTopo& e) {
  return EdgTopo{e.elemI, e.loopI, Mod4(std::int64_t{e.edgI} - 1)};
}

V3 FaceNormal(const Quad& q, const EdgSide& edge, double t, V3& point) {
  V3 n{0, 0, 0};
  if (!q.EdgePointNormal(point, n, edge, t)) n = V3{0, 0, 0};
  // A normal that is not finite, as a degenerate face can give, becomes the zero vector. Merge
  // then uses the other face's normal alone instead of spreading the bad value into the points.
  if (!(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z))) n = V3{0, 0, 0};
  return n;
}

V3 SegPoint(const Seg& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}

// The segment's control points, first and last.
V3 SegEnd(const Seg& s, bool last) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, last ? s.GetPointCount() - 1 : 0);
  return p;
}

// The profile lies on one side of its base line: caps can close it.
bool OnOneSide(const Shape1dNurbs& s) {
  // A box that just touches the base line passes. Heights from -1 to 2 fail both tests, since such
  // a profile crosses the line, and the grid then gets no caps.
  const Box3<double>& b = s.profileBox;
  return (b.min.y >= 0 && b.max.y >= 0) || (b.min.y <= 0 && b.max.y <= 0);
}

}  // namespace

EngraverNurbs::EngraverNurbs() {
  tolerance = kDefaultTolerance;
}

SSlave<Cell> EngraverNurbs::ProcessObj(const Cell* input) {
  // The shape and option links are tried first; an input that neither takes goes on to the base
  // class, which is how the source model gets in.
  if (BindOptionLink(shape, input) || BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

// Drops what a build has made but keeps the shape and option links, so that Rebuild can run again
// on the same inputs; Destroy releases the links too.
void EngraverNurbs::ClearBuild() {
  grids.Clear();
  candidates.Clear();
  newPoints.Reset();
  expectedFaces = 0;
  ClearResult();
}

void EngraverNurbs::Destroy() {
  grids.Clear();
  candidates.Clear();
  shape.Release();
  options.Release();
  EtpNurbs::Destroy();
}

std::int32_t EngraverNurbs::CandidateOf(std::int32_t element) const {
  const DynamicArray<std::int32_t>& map = CandidateMap();
  return element >= 0 && element < map.GetCount() ? map[element] : -1;
}

bool EngraverNurbs::OneCoincident(const Nurbs& src, const EdgTopo& edge, EdgTopo& found) const {
  const std::int32_t c = CandidateOf(edge.elemI);
  if (c < 0) return false;
  DynamicArray<SurfEtp>& list = CoincidentList();
  candidates[c]->quad->FindCoincidentEdges(list, src.elements,
                                           SurfEtp{edge.elemI, edge.loopI, edge.edgI, -1});
  // With no coincident edge, or with several, there is no single neighbour to go on to, so growth
  // stops there. The element found need not be a candidate; callers look it up again with
  // CandidateOf.
  if (list.GetCount() != 1) return false;
  found = EdgTopo{list[0].elemI, list[0].loopI, list[0].edgI};
  return true;
}

void EngraverNurbs::CollectCandidates(const Nurbs& src) {
  elemMask = kQuadKind;
  InitElemBuffers(false);
  DynamicArray<std::int32_t>& map = CandidateMap();
  map.SetCount(src.elements.GetCount());
  // The map is reused between builds, so old entries have to be wiped or they would point at
  // candidates of another source.
  for (std::int32_t& m : map) m = -1;
  for (const EdgTopo& e : edges) {
    // Stored keys may name nothing in this source.
    if (!ModelHoldsEdge(src, e)) continue;
    const Element* el = src.elements[e.elemI];
    // The map test makes one candidate of a quad that is reached through several selected edges.
    if (el == nullptr || el->GetTypeId() != kTypeQuad || map[e.elemI] >= 0) continue;
    const Table* t = GetElemTable(e.elemI);
    if (t == nullptr || t->GetCount() != 4) continue;
    // A listI of zero or more marks a selected edge. A quad takes part only when edges 0 and 2, or
    // 1 and 3, are both selected: 0 with 1 is not enough, because the engraving has to enter on
    // one side and leave on the opposite one.
    const bool even = (*t)[0].listI >= 0 && (*t)[2].listI >= 0;
    const bool odd = (*t)[1].listI >= 0 && (*t)[3].listI >= 0;
    if (!even && !odd) continue;
    auto* q = new EngrQuad;
    q->quad = static_cast<const Quad*>(el);
    q->element = e.elemI;
    q->table = t;
    // The list owns the candidate once Add succeeds; after a failed Add it is deleted here, and
    // collection ends with the candidates found so far.
    if (!candidates.Add(q, 0)) {
      delete q;
      break;
    }
    map[e.elemI] = candidates.GetCount() - 1;
  }
  rowMarks.SetCount(candidates.GetCount());
  for (std::int32_t& v : rowMarks) v = 0;
  // Marks start at zero and Grow raises the stamp before its first row, so an unmarked candidate
  // never matches a row number.
  rowStamp = 0;
}

bool EngraverNurbs::Grow(const Nurbs& src, std::int32_t q0, std::int32_t g, std::int32_t r,
                         std::int32_t corners[3]) {
  // Grows a rectangle outwards from one quad, a whole row at a time, trying the four sides in
  // turn. On a quad, sides[m] is the edge that faces grid side m and next[m] the candidate across
  // it. c[m] is the corner where the row on side m starts; the walk then runs towards side m + 1
  // and ends at c[m + 1]. Each pass either takes in free candidates or closes a side for good, so
  // the loop ends.
  const std::int32_t n = candidates.GetCount();
  EngrQuad& start = *candidates[q0];
  start.grid = g;
  // Edge 0 goes to side r and the rest follow by stepping down. With r = 1, sides 1, 2, 3 and 0
  // get edges 0, 3, 2 and 1, which is how a rotation turns the whole grid.
  start.sides[r] = EdgTopo{start.element, 0, 0};
  for (int k = 1; k < 4; ++k) start.sides[(r + k) % 4] = StepEdge(start.sides[(r + k - 1) % 4]);
  std::int32_t c[4] = {q0, q0, q0, q0};
  bool done[4] = {false, false, false, false};
  std::int32_t d = 0, m = r;
  struct Found {
    std::int32_t p, cand;
    EdgTopo edge;
  };
  DynamicArray<Found> row;
  while (d < 4) {
    while (done[m]) m = (m + 1) % 4;
    row.Clear();
    // A fresh number for each attempt makes the marks of earlier rows stale without clearing them.
    const std::int32_t rowId = ++rowStamp;
    bool ok = true;
    std::int32_t p = c[m];
    for (std::int32_t steps = 0;; ++steps) {
      EdgTopo found{-1, -1, -1};
      const std::int32_t fc = steps < n && OneCoincident(src, candidates[p]->sides[m], found)
                                  ? CandidateOf(found.elemI)
                                  : -1;
      // The row fails as a whole if one neighbour is missing, not a candidate, already in a grid,
      // or met twice in this row. Nothing has been linked up to this point, so a failed row leaves
      // the grid as it was.
      if (fc < 0 || candidates[fc]->grid >= 0 || rowMarks[fc] == rowId) {
        ok = false;
        break;
      }
      rowMarks[fc] = rowId;
      row.Add(Found{p, fc, found});
      const std::int32_t next = candidates[p]->next[(m + 1) % 4];
      if (p == c[(m + 1) % 4] || next < 0) break;
      p = next;
    }
    if (!ok) {
      done[m] = true;
      ++d;
      m = (m + 1) % 4;
      continue;
    }
    const std::int32_t m1 = (m + 1) % 4, m2 = (m + 2) % 4, m3 = (m + 3) % 4;
    for (std::int32_t j = 0; j < row.GetCount(); ++j) {
      EngrQuad& q = *candidates[row[j].cand];
      q.grid = g;
      // The shared edge faces back to the row it was reached from, on the side opposite m. The
      // other three follow by stepping, which gives the new quad the same side numbering as its
      // neighbours.
      q.sides[m2] = row[j].edge;
      q.sides[m3] = StepEdge(q.sides[m2]);
      q.sides[m] = StepEdge(q.sides[m3]);
      q.sides[m1] = StepEdge(q.sides[m]);
      if (j > 0) {
        q.next[m3] = row[j - 1].cand;
        candidates[row[j - 1].cand]->next[m1] = row[j].cand;
      }
      candidates[row[j].p]->next[m] = row[j].cand;
      q.next[m2] = row[j].p;
    }
    for (std::int32_t j = 0; j < row.GetCount(); ++j) {
      EngrQuad& q = *candidates[row[j].cand];
      EdgTopo across{-1, -1, -1};
      // The outer side of the new row may already touch this grid, as when a band of quads runs
      // round a tube. Linking both quads here lets BuildSections find the neighbour across that
      // seam.
      if (!OneCoincident(src, q.sides[m], across)) continue;
      const std::int32_t o = CandidateOf(across.elemI);
      if (o < 0 || candidates[o]->grid != g) continue;
      q.next[m] = o;
      candidates[o]->next[m2] = row[j].cand;
    }
    // The two corners on side m move out to the ends of the new row, while the opposite two stay.
    // The next attempt is made on the following side, so the rectangle grows in a spiral.
    c[m] = row[0].cand;
    c[m1] = row[row.GetCount() - 1].cand;
    m = m1;
  }
  corners[0] = c[0];
  corners[1] = c[1];
  corners[2] = c[2];
  return true;
}

bool EngraverNurbs::FillCells(EngrQrid& grid, const std::int32_t corners[3]) const {
  const std::int32_t n = candidates.GetCount();
  // Counts along side 1 from corner 0 to 1 and along side 2 from 1 to 2;
  // a walk that misses its corner within the candidates gives no cells.
  auto count = [&](std::int32_t from, std::int32_t to, int side) -> std::int32_t {
    // The count starts at one because both corners belong to it: a grid of a single quad has equal
    // corners and gives 1 by 1.
    std::int32_t k = 1;
    for (std::int32_t p = from; p != to; ++k) {
      if (k > n) return -1;
      p = candidates[p]->next[side];
      if (p < 0) return -1;
    }
    return k;
  };
  const std::int32_t rows = count(corners[0], corners[1], 1);
  const std::int32_t cols = count(corners[1], corners[2], 2);
  if (rows < 1 || cols < 1) return false;
  // The cells are distinct candidates, so a product above their number shows that the walks do not
  // describe a rectangle. It is formed in 64 bits to avoid overflow.
  if (std::int64_t{rows} * cols > n) return false;
  if (!grid.cells.SetSize(rows, cols)) return false;
  std::int32_t head = corners[0];
  for (std::int32_t i = 0; i < rows; ++i) {
    // Side 1 leads to the next row and side 2 to the next column; cellAt in BuildSections relies
    // on this layout.
    if (i > 0) head = candidates[head]->next[1];
    if (head < 0) return false;
    std::int32_t p = head;
    for (std::int32_t j = 0; j < cols; ++j) {
      if (j > 0) p = candidates[p]->next[2];
      if (p < 0) return false;
      grid.cells(i, j) = static_cast<std::uint32_t>(p);
    }
  }
  return true;
}

void EngraverNurbs::Orient(EngrQrid& grid) const {
  const std::int32_t rows = grid.cells.GetRowCount(), cols = grid.cells.GetColumnCount();
  // Each quad votes for the pair of opposite edges that is selected on it, 0 for edges 0 and 2, 1
  // for edges 1 and 3. A quad with all four selected abstains. Two quads for the first pair
  // against one for the second give 2 : 1 and parity 0.
  std::int64_t votes[2] = {0, 0};
  for (std::int32_t i = 0; i < rows; ++i)
    for (std::int32_t j = 0; j < cols; ++j) {
      const EtpNurbs::Table& t = *candidates[grid.cells(i, j)]->table;
      bool sel[4];
      int count = 0;
      for (int k = 0; k < 4; ++k) count += (sel[k] = t[k].listI >= 0) ? 1 : 0;
      if (count == 1) {
        ++votes[sel[0] || sel[2] ? 0 : 1];
      } else if (count == 2 || count == 3) {
        if (sel[0] && sel[2])
          ++votes[0];
        else if (sel[1] && sel[3])
          ++votes[1];
      }
    }
  std::int32_t p = votes[0] > votes[1] ? 0 : 1;
  const V3 dir = AxisDir(grid.axis);
  // The axis decides the parity only on a tie, for example when all edges are selected. Each quad
  // then votes for the side whose edge lies closest to the axis.
  if (votes[0] == votes[1] && grid.axis >= 0) {
    std::int64_t byAxis[2] = {0, 0};
    const double ld = Length(dir);
    for (std::int32_t i = 0; i < rows; ++i)
      for (std::int32_t j = 0; j < cols; ++j) {
        const EngrQuad& q = *candidates[grid.cells(i, j)];
        int best = 0;
        double bestAngle = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 4; ++k) {
          const V3 e = EdgeDirection(*q.quad, q.sides[k]);
          const double le = Length(e);
          const double cosine =
              le > 0 && ld > 0 ? std::clamp(Dot(e, dir) / (le * ld), -1.0, 1.0) : 0;
          double a = std::acos(cosine);
          // The sense of an edge does not matter, so 170 degrees counts as 10. For a zero
          // direction all angles are 90 degrees, and the strict comparison below keeps side 0.
          if (a > std::numbers::pi / 2) a = std::numbers::pi - a;
          if (a < bestAngle) {
            bestAngle = a;
            best = k;
          }
        }
        ++byAxis[best % 2];
      }
    p = byAxis[0] > byAxis[1] ? 0 : 1;
  }
  grid.parity = p;
  // Without an axis the start side follows from the parity alone: parity 0 starts at side 1,
  // parity 1 at side 0.
  std::int32_t s = 1 - p;
  if (grid.axis >= 0) {
    const double l2 = Length2(dir);
    auto project = [&](const V3& v) { return l2 > 0 ? Dot(v, dir) / l2 : 0.0; };
    std::int64_t sideVotes[4] = {0, 0, 0, 0};
    const int first = p == 0 ? 3 : 0, second = p == 0 ? 1 : 2;
    for (std::int32_t i = 0; i < rows; ++i)
      for (std::int32_t j = 0; j < cols; ++j) {
        const EngrQuad& q = *candidates[grid.cells(i, j)];
        const double a = project(EdgeMiddle(*q.quad, q.sides[first]));
        const double b = project(EdgeMiddle(*q.quad, q.sides[second]));
        // The vote goes to the side lying further back along the axis; equal projections vote for
        // the second one. The start side thus comes from the pair that the parity allows, 3 and 1
        // or 0 and 2.
        ++sideVotes[b > a ? first : second];
      }
    s = 0;
    for (int k = 1; k < 4; ++k)
      if (sideVotes[k] > sideVotes[s]) s = k;
  }
  grid.startSide = s;
  grid.sideBefore = (s + 3) % 4;
  grid.sideAfter = (s + 1) % 4;
}

void EngraverNurbs::BuildSections(EngrQrid& grid, const Shape1dNurbs& s, bool shapeOk) {
  const std::int32_t rows = grid.cells.GetRowCount(), cols = grid.cells.GetColumnCount();
  const std::int32_t side = grid.startSide;
  // Lines are crossed one after another, and each section runs along perSection cells. In a grid
  // of 2 rows and 3 columns with start side 1 there are 3 lines of 2 cells, which makes 4 sections
  // when open and 3 when closed.
  const std::int32_t lines = side % 2 != 0 ? cols : rows;
  const std::int32_t perSection = (side + 3) % 2 != 0 ? cols : rows;
  // The cell of cross-section k at position i; last: the far side of the
  // last line.
  auto cellAt = [&](std::int32_t k, std::int32_t i, bool last) -> const EngrQuad& {
    const std::int32_t b = last ? 1 : 0;
    std::int32_t r = 0, c = 0;
    switch (side) {
      case 0:
        r = k - b, c = i;
        break;
      case 1:
        r = rows - 1 - i, c = k - b;
        break;
      case 2:
        r = rows - 1 - k + b, c = cols - 1 - i;
        break;
      default:
        r = i, c = cols - 1 - k + b;
        break;
    }
    return *candidates[grid.cells(r, c)];
  };
  {
    const EngrQuad& a = cellAt(0, 0, false);
    const EngrQuad& b = cellAt(lines - 1, 0, false);
    std::int32_t ka, ia, kb, ib;
    Corner(*a.quad, a.sides[side], 1, &ka, &ia);
    Corner(*b.quad, b.sides[side], 0, &kb, &ib);
    // One line cannot close on itself: only a collapsed edge would match.
    grid.closed = lines >= 2 && ia >= 0 && ka == kb && ia == ib ? 1 : 0;
  }
  const std::int32_t count = lines + (grid.closed != 0 ? 0 : 1);
  for (std::int32_t k = 0; k < count; ++k) {
    const bool last = k == lines;
    // Each section lies on the near edge of its line, except the extra last one on the far edge of
    // the final line. That edge runs the other way round its quad, so the flag is reversed to keep
    // all sections running the same way.
    const std::int32_t onSide = last ? grid.sideAfter : grid.sideBefore;
    const std::int32_t flag = last ? 1 : 0;
    auto* cs = new EngrLoftCur;
    for (std::int32_t i = 0; i < perSection; ++i) {
      const EngrQuad& cell = cellAt(k, i, last);
      auto* ls = new EngrLoftSeg;
      ls->cell = cell.quad;
      ls->edge = EdgSide{cell.sides[onSide], flag};
      ls->seg.Set(cell.quad->NewEdgeSegDir(ls->edge));
      // A zero-length segment stands in for a missing one, so the code from here on can use the
      // segment without a null test.
      if (ls->seg.Get() == nullptr) ls->seg.Set(new LSeg3<double>(V3{0, 0, 0}, V3{0, 0, 0}));
      const Seg& seg = *ls->seg.Get();
      const V3 a = SegEnd(seg, false), b = SegEnd(seg, true);
      ls->length = Length(b - a);
      const double t0 = seg.StartParam(), t1 = seg.EndParam();
      ls->start.dir = FaceNormal(*cell.quad, ls->edge, t0, ls->start.point);
      ls->end.dir = FaceNormal(*cell.quad, ls->edge, t1, ls->end.point);
      ls->start.point = a;
      ls->end.point = b;
      const std::int32_t nb = cell.next[onSide];
      // Where another quad of the grid lies across the edge, the directions of both faces are
      // merged, so the offset keeps its distance from each. At the outer border the quad's own
      // normal stays.
      if (nb >= 0) {
        const EngrQuad& other = *candidates[nb];
        ls->neighbour = other.quad;
        ls->neighbourEdge = EdgSide{other.sides[(onSide + 2) % 4], 1 - flag};
        V3 ignored{0, 0, 0};
        ls->start.dir =
            Merge(ls->start.dir, FaceNormal(*other.quad, ls->neighbourEdge, t0, ignored));
        ls->end.dir = Merge(ls->end.dir, FaceNormal(*other.quad, ls->neighbourEdge, t1, ignored));
      }
      cs->segs.Add(ls, perSection);
    }
    for (std::int32_t i = 0; i + 1 < cs->segs.GetCount(); ++i) {
      // Neighbouring segments meet in one point, so both get the same direction there; otherwise
      // the offset profile would jump at the joint.
      const V3 joint = Merge(cs->segs[i]->end.dir, cs->segs[i + 1]->start.dir);
      cs->segs[i]->end.dir = joint;
      cs->segs[i + 1]->start.dir = joint;
    }
    grid.sections.Add(cs, count);
  }
  // Every cross-section of the grid gets the mean length at each position.
  for (std::int32_t i = 0; i < perSection; ++i) {
    double sum = 0;
    for (const EngrLoftCur* cs : grid.sections) sum += cs->segs[i]->length;
    // With lengths 2 and 4 at one position the mean is 3, and the factors are 1.5 and 0.75. The
    // equal widths put a profile point at the same fraction on all sections, so the lofted lines
    // stay in step.
    const double mean = sum / grid.sections.GetCount();
    for (EngrLoftCur* cs : grid.sections) {
      EngrLoftSeg& ls = *cs->segs[i];
      ls.scaledLength = mean;
      ls.lengthScale = ls.length != 0 ? mean / ls.length : 1.0;
    }
  }
  // When the shape failed its checks the sections stay without points, and CountFaces and
  // EmitFaces then pass over the grid.
  if (shapeOk)
    for (EngrLoftCur* cs : grid.sections) PlaceProfile(*cs, s);
}

void EngraverNurbs::PlaceProfile(EngrLoftCur& cs, const Shape1dNurbs& s) {
  const std::int32_t nSegs = cs.segs.GetCount();
  if (nSegs == 0) return;
  double width = 0;
  for (const EngrLoftSeg* ls : cs.segs) width += ls->scaledLength;
  const double ymax = std::max(std::abs(s.profileBox.max.y), std::abs(s.profileBox.min.y));
  // By scale, heights grow with the width of the section: 0.5 * 100 * 0.2 gives 10. By depth, the
  // tallest profile point is brought to the offset: 0.5 / 1 * 20 also gives 10, whatever the
  // width.
  const bool byScale = absRel % 2 != 0;
  if (!cs.points.Reserve(s.profile.GetCount())) return;
  for (const V3& pp : s.profile) {
    const double d = pp.x * width;
    // A flat profile by depth has no height to scale by: no depth.
    const double h = byScale ? pp.y * width * scale : (ymax != 0 ? pp.y / ymax * offset : 0.0);
    // The last segment at its end is the choice for a position past the width. Otherwise the loop
    // uses up the lengths: with segments of 3 and 5, position 4 leaves a rest of 1 and lands in
    // the second at t = 0.2.
    std::int32_t chosen = nSegs - 1;
    double t = 1;
    double rest = d;
    for (std::int32_t i = 0; i < nSegs; ++i) {
      const double l = cs.segs[i]->scaledLength;
      if (l >= rest) {
        chosen = i;
        t = l > 0 ? rest / l : 0;
        break;
      }
      rest -= l;
    }
    const EngrLoftSeg& ls = *cs.segs[chosen];
    const Seg& seg = *ls.seg.Get();
    // The base point is held inside the segment, but the direction below uses the plain t, which
    // is negative for a position before the start and so carries the change of direction on.
    const double tc = std::clamp(t, 0.0, 1.0);
    V3 base = SegPoint(seg, seg.StartParam() + tc * (seg.EndParam() - seg.StartParam()));
    const V3 dir = ls.start.dir + (ls.end.dir - ls.start.dir) * t;
    // Profile points beyond either end continue in a straight line along the chord of the
    // outermost segment.
    if (d < 0) {
      const EngrLoftSeg& f = *cs.segs[0];
      base = f.start.point + Unit(f.end.point - f.start.point) * d;
    } else if (d > width) {
      const EngrLoftSeg& l = *cs.segs[nSegs - 1];
      base = l.end.point + Unit(l.end.point - l.start.point) * (d - width);
    }
    PntPos<double> at;
    at.SetPos(base + dir * h);
    at.kind = 3;
    // Each point gets its index once, here. The faces on both sides copy this entry and so share
    // the point.
    at.index = newPoints.Take();
    cs.points.Append(&at, 1);
  }
}

bool EngraverNurbs::CapPolygon(const EngrLoftCur& cs, std::int32_t m,
                               ObjectArray<PntPos<double>>& out) const {
  const std::int32_t n = cs.points.GetCount();
  const std::int32_t nSegs = cs.segs.GetCount();
  if (nSegs == 0 || n == 0) return false;
  const Seg& first = *cs.segs[0]->seg.Get();
  const Seg& last = *cs.segs[nSegs - 1]->seg.Get();
  // A repeated profile gets a cap only if its section closes exactly on itself. The outline is
  // then the profile alone, without its last point, which would repeat the first.
  if (m > 1) {
    const V3 a = SegEnd(first, false), b = SegEnd(last, true);
    if (!(a.x == b.x && a.y == b.y && a.z == b.z)) return false;
    for (std::int32_t i = 0; i + 1 < n; ++i) out.Append(&cs.points[i], 1);
    return out.GetCount() >= 3;
  }
  if (first.GetPointCount() < 2 || last.GetPointCount() < 2) return false;
  // Cells numbered against their neighbours give edges that do not chain;
  // their end points in list order are no outline.
  for (std::int32_t i = 0; i + 1 < nSegs; ++i) {
    const V3 e = SegEnd(*cs.segs[i]->seg.Get(), true),
             f = SegEnd(*cs.segs[i + 1]->seg.Get(), false);
    if (!(e.x == f.x && e.y == f.y && e.z == f.z)) return false;
  }
  const V3 a = SegEnd(first, false), b = SegEnd(last, true);
  // The base has to be straight. The part of each control point's offset at right angles to the
  // line between the two ends is measured, and one above the tolerance rules the cap out.
  const V3 u = Unit(b - a);
  for (const EngrLoftSeg* ls : cs.segs) {
    const Seg& s = *ls->seg.Get();
    for (int i = 1; i < s.GetPointCount(); ++i) {
      V3 p{0, 0, 0};
      s.GetControlPoint(p, i);
      const V3 q = p - a;
      if (Length(q - u * Dot(q, u)) > kBaseLineTol) return false;
    }
  }
  // A collapsed source edge repeats a point: it is taken once.
  auto addRef = [&](const PRef<double>& r) {
    PntPos<double> c;
    c.CopyFrom(r);
    if (c.index >= 0) c.kind = 0;
    const std::int32_t k = out.GetCount();
    if (k > 0 && c.index >= 0 && out[k - 1].kind == c.kind && out[k - 1].index == c.index) return;
    out.Append(&c, 1);
  };
  // The base is walked from its end back to its start, and the profile then leads forward again,
  // so the outline goes round once. One segment of two points and a profile of 5 points give end,
  // start and the 3 inner profile points.
  for (std::int32_t i = nSegs - 1; i >= 0; --i) {
    const Seg& s = *cs.segs[i]->seg.Get();
    addRef(*s.GetPoint(s.GetPointCount() - 1));
  }
  addRef(*first.GetPoint(0));
  if (out.GetCount() >= 2 && out[0].index >= 0 && out[0].kind == out[out.GetCount() - 1].kind &&
      out[0].index == out[out.GetCount() - 1].index)
    out.SetCount(out.GetCount() - 1);
  // The first and last profile points are left out because the source corners at the ends of the
  // base stand in their place.
  for (std::int32_t i = 1; i + 1 < n; ++i) out.Append(&cs.points[i], 1);
  return out.GetCount() >= 3;
}

// Gives the most faces that EmitFaces can add, since a cap may still be rejected there. Four open
// sections of 5 points make 3 * 4 = 12 quads and 2 caps, 14 in all; closed, they make 4 * 4 = 16
// and no caps. The sum is kept in 64 bits so that Rebuild can test it against the 32-bit range.
std::int64_t EngraverNurbs::CountFaces(const Shape1dNurbs& s) const {
  std::int64_t total = 0;
  for (const EngrQrid* g : grids) {
    const std::int64_t nSec = g->sections.GetCount();
    if (nSec == 0) continue;
    const std::int64_t n = g->sections[0]->points.GetCount();
    if (n < 1) continue;
    total += (nSec + g->closed - 1) * (n - 1);
    if (caps && g->closed == 0 && OnOneSide(s)) total += 2;
  }
  return total;
}

void EngraverNurbs::EmitFaces(const EngrQrid& grid, const Shape1dNurbs& s, std::int32_t step) {
  const std::int32_t nSec = grid.sections.GetCount();
  if (nSec == 0) return;
  const std::int32_t n = grid.sections[0]->points.GetCount();
  if (n < 1) return;
  const std::int32_t pairs = nSec - 1 + grid.closed;
  for (std::int32_t k = 0; k < pairs; ++k) {
    const EngrLoftCur& a = *grid.sections[k];
    // The remainder matters for a closed grid only, where the last pair joins the final section to
    // section 0.
    const EngrLoftCur& b = *grid.sections[(k + 1) % nSec];
    for (std::int32_t j = 0; j + 1 < n; ++j) {
      auto* q = new Quad(this, a.points[j], a.points[j + 1], b.points[j + 1], b.points[j]);
      AddResultElement(q, -1, step);
    }
  }
  if (!caps || grid.closed != 0 || !OnOneSide(s) || nSec < 2) return;
  for (int end = 0; end < 2; ++end) {
    const EngrLoftCur& cs = *grid.sections[end == 0 ? 0 : nSec - 1];
    const EngrLoftCur& inner = *grid.sections[end == 0 ? 1 : nSec - 2];
    ObjectArray<PntPos<double>> poly;
    if (!CapPolygon(cs, multiply, poly)) continue;
    auto* cap = new PolygonIsland(this);
    cap->InitFromPoints(this, poly);
    // Points from the neighbouring section out to the end section, which gives the sense in which
    // the cap should face.
    const V3 toward = Unit(cs.points[0].Pos() - inner.points[0].Pos());
    // A cap without a plane or a turning sense, that cannot be turned, or
    // that fails its own check (an outline folding back on its base) is no
    // face.
    if (cap->winding < 0 || !FSur::FaceToward(*cap, toward, true) || !cap->CheckPointRefs()) {
      // A rejected cap was not handed to the result, so it is deleted here, and the end stays
      // open.
      delete cap;
      continue;
    }
    AddResultElement(cap, -1, step);
  }
}

void EngraverNurbs::Rebuild() {
  // Clearing comes before the input test, so a build with a missing input leaves an empty result
  // and not the previous one.
  ClearBuild();
  const Shape1dNurbs* s = shape.Get();
  const EngraverOpt* opt = options.Get();
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (s == nullptr || opt == nullptr || src == nullptr) return;
  const Shape1dOpt* so = s->options.Get();
  scale = shapeopt::Double(so, Shape1dNurbs::kScale);
  offset = shapeopt::Double(so, Shape1dNurbs::kOffset);
  absRel = shapeopt::Int(so, Shape1dNurbs::kAbsRel);
  multiply = shapeopt::Int(so, Shape1dNurbs::kMultiply);
  caps = shapeopt::Int(opt, EngraverOpt::kCapEnds) != 0;

  // Stored values map into range in 64 bits: a negative axis is no
  // direction, a negative rotation the matching quarter turns.
  std::int32_t axis = -1, rotation = 0;
  // Alignment and rotation exclude each other: with an axis, growth starts unrotated; without one,
  // axis stays -1 and Orient goes by the selection alone.
  if (shapeopt::Int(opt, EngraverOpt::kSelAlign) != 0) {
    const std::int64_t a = (std::int64_t{shapeopt::Int(opt, EngraverOpt::kGroundPAxis)} + 8) % 8;
    // A stored 9 gives (9 + 8) % 8 = 1, and -3 wraps to 5. A stored -9 leaves -1, which is mapped
    // to 6, a direction of zero length.
    axis = a < 0 ? 6 : static_cast<std::int32_t>(a);
  } else {
    rotation = Mod4(shapeopt::Int(opt, EngraverOpt::kSelRot90));
  }

  if (edges.GetCount() > 0) {
    if (src->points.topo.GetCount() == 0) src->BuildPointTopology();
    CollectCandidates(*src);
    // The shape is checked once for all grids. A failure does not stop the grids from being built;
    // it only keeps profile points, and with them faces, from being made.
    const bool shapeOk =
        s->points.CheckUvRanges(s->elements) && s->CheckUvMaps() && s->CheckMaterials() && [&] {
          for (const Element* e : s->elements)
            if (e != nullptr && !e->CheckPointRefs()) return false;
          return true;
        }();
    for (std::int32_t q0 = 0; q0 < candidates.GetCount(); ++q0) {
      if (candidates[q0]->grid >= 0) continue;
      // Candidates store this number as their grid, so it has to equal the position that Add gives
      // below. That is why a grid whose cells could not be filled is added too: leaving it out
      // would give its number to the next one.
      const std::int32_t g = grids.GetCount();
      std::int32_t corners[3];
      auto* grid = new EngrQrid;
      grid->candidates = &candidates;
      grid->shape = s;
      grid->axis = axis;
      if (Grow(*src, q0, g, rotation, corners) && FillCells(*grid, corners)) {
        Orient(*grid);
        BuildSections(*grid, *s, shapeOk);
      }
      if (!grids.Add(grid, 0)) {
        delete grid;
        break;
      }
    }
  }

  const std::int64_t total = CountFaces(*s);
  expectedFaces = total;
  // A total beyond the 32-bit range emits nothing at all instead of a part of the faces.
  if (total > 0 && total <= std::numeric_limits<std::int32_t>::max()) {
    const std::int32_t step = static_cast<std::int32_t>(total);
    for (const EngrQrid* g : grids) EmitFaces(*g, *s, step);
    assert(elements.GetCapacity() <= step);
  }
  RemapFromSource(kCompactNames);
  BuildPointTopology();
}

void EngraverNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) const {
  for (const EngrQrid* g : grids) {
    if (g->sections.GetCount() == 0) continue;
    const EngrLoftCur& cs = *g->sections[0];
    const std::int32_t n = cs.points.GetCount();
    if (n < 2) continue;
    auto placed = [&](std::int32_t i) {
      const V3 p = cs.points[i].Pos();
      return frame != nullptr ? frame->ToGlobal(p) : p;
    };
    for (std::int32_t i = 0; i + 1 < n; ++i)
      vpt.DrawLine3D(placed(i), placed(i + 1), kSectionStyle);
    // The arrows start at the last but one point of the first section and show which way the
    // profile runs. Taking the difference after the change of frame leaves only the direction.
    const V3 o = placed(n - 2), dir = placed(n - 1) - o;
    const double c[3] = {std::abs(dir.x), std::abs(dir.y), std::abs(dir.z)};
    int h = 0;
    for (int k = 1; k < 3; ++k)
      if (c[k] > c[h]) h = k;
    for (int k = 1; k <= 2; ++k) {
      V3 side{0, 0, 0};
      // The two axes other than the dominant one spread the arrow heads, so neither is parallel to
      // the shaft. For (1, 5, 2) h is 1, and the heads open along z and then x.
      const int a = (h + k) % 3;
      (a == 0 ? side.x : a == 1 ? side.y : side.z) = 1;
      DrawArrow(vpt, BRay3<double>{o, dir}, side, kArrowLength, kArrowWidth, kSectionStyle);
    }
  }
}
