// The scene's clipboard: delete, copy, cut and paste of the selections of
// plain NURBS objects through the scene's entry point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element/CurveFixture.h"
#include "element/TriangleFixture.h"
#include "model/NurbsCache.h"
#include "scene/BScene.h"
#include "support/SceneFixtures.h"

namespace {

using curvefix::V3;

// Four triangles over six points: 0-1-2, 1-3-2, 1-4-3, 4-5-3.
Nurbs* FourTriangles() {
  // The triangles share point indices, so taking one away must leave the points its neighbours
  // still use. release() passes each triangle to the element list, and the model itself to the
  // caller.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  m->elements.Append(trifix::Tri(*m, 0, 1, 2).release());
  m->elements.Append(trifix::Tri(*m, 1, 3, 2).release());
  m->elements.Append(trifix::Tri(*m, 1, 4, 3).release());
  m->elements.Append(trifix::Tri(*m, 4, 5, 3).release());
  return m.release();
}

// Lines 0-1, 1-2 and 2-3 of the ten points as one open curve.
Nurbs* ThreeLines() {
  // All three lines form a single element with three edges, which is why a scene object made from
  // this starts with an element count of 1.
  auto m = curvefix::TenPoints();
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2),
                                          curvefix::Line(*m, 2, 3)},
                                     false)
                         .release());
  return m.release();
}

// A plain NURBS object with its wrap in the scene.
struct Object {
  // Plain objects are made directly, others by class id through the registry. The id must name a
  // kind of NObj, because obj() casts unchecked. The cache gets its model before the wrap is
  // built.
  Object(BScene& scene, Nurbs* model, const CSys<double>& frame = {},
         std::uint64_t cls = NObj::kClassId)
      : made(cls == NObj::kClassId ? new NObj : ClassRegistry::Create(cls)) {
    NObj::SetSourceNurbs(obj().cache, model, nullptr, nullptr, nullptr);
    wrap = std::make_unique<TestNurbsBWrap>(&scene, static_cast<Obj*>(made.get()), frame);
  }
  NObj& obj() { return static_cast<NObj&>(*made); }
  NurbsCache& cache() { return obj().cache; }
  Nurbs& model() { return *cache().model.Get(); }
  std::int32_t Elements() { return model().elements.GetCount(); }

  std::unique_ptr<Cell> made;
  std::unique_ptr<TestNurbsBWrap> wrap;  // goes before its object
};

// Replaces the selection by writing the cell's array directly and tells the scene nothing, so a
// test's counts of changes come from the clipboard alone.
template <class C, class T>
void Select(C& cell, std::initializer_list<T> items) {
  cell.array.Clear();
  for (const T& t : items) cell.array.Add(t);
}

// Positions of the model's points in the world, through frame.
std::vector<V3> WorldPoints(const Nurbs& m, const CSys<double>& frame, std::int32_t first = 0) {
  // A first index above 0 skips the points that were there before a paste, which works because
  // pasted points are appended at the end.
  std::vector<V3> out;
  for (std::int32_t i = first; i < m.points.GetCount(); ++i)
    out.push_back(frame.ToGlobal(curvefix::PosOf(m, i)));
  return out;
}

class ClipboardTest : public ::testing::Test {
 protected:
  TestScene scene;
};

TEST_F(ClipboardTest, OutsideTheElementEdgeAndPointModesNothingHappens) {
  Object a(scene, FourTriangles());
  scene.selected = {a.wrap.get()};
  scene.active = a.wrap.get();
  for (std::int32_t mode : {0, 4, -1, 11}) {
    scene.editMode = mode;
    for (std::int32_t op : {0, 1, 2, 3}) EXPECT_EQ(scene.WriteClipboard(op), 0) << mode << " " << op;
  }
  // An unsupported mode is refused before an undo step is opened, so the log has no begin or end.
  EXPECT_TRUE(scene.undoLog.empty());
  EXPECT_EQ(a.Elements(), 4);
  EXPECT_EQ(a.wrap->setNurbsCalls, 0);
}

TEST_F(ClipboardTest, CopyTwoObjectsThenPasteIntoAScaledThirdKeepsWorldPositions) {
  const CSys<double> frameA({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});
  const CSys<double> frameB({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 5, 0});
  // Scaled and sheared: its inverse is no transpose.
  const CSys<double> frameC({2, 0, 0}, {1, 3, 0}, {0, 0, 0.5}, {-1, 2, 3});
  Object a(scene, FourTriangles(), frameA), b(scene, FourTriangles(), frameB),
      c(scene, ThreeLines(), frameC);
  // Each object gets a different selection, so a mix-up between the two copied items would show in
  // the positions.
  Select(a.cache().elementSelection, {0, 3});
  Select(b.cache().elementSelection, {1, 2});
  scene.editMode = 1;
  scene.selected = {a.wrap.get(), b.wrap.get()};
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kCopy), 1);
  ASSERT_EQ(scene.clipboard.items.GetCount(), 2);
  // The content mode is the edit mode less one: 1 gives 0 for elements, 2 gives 1 for edges and 3
  // gives 2 for points.
  EXPECT_EQ(scene.clipboard.contentMode, 0);
  EXPECT_EQ(scene.clipboard.items[0]->model.Get()->elements.GetCount(), 2);
  EXPECT_EQ(a.Elements(), 4);  // a copy removes nothing
  EXPECT_EQ(a.wrap->setNurbsCalls, 0);

  // The world positions of what was copied.
  std::vector<V3> expected = WorldPoints(*scene.clipboard.items[0]->model.Get(), frameA);
  for (const V3& p : WorldPoints(*scene.clipboard.items[1]->model.Get(), frameB)) expected.push_back(p);

  // The paste goes to the active object, which need not be among the selected ones.
  scene.active = c.wrap.get();
  // Must be read before the paste, as it marks where the pasted points begin.
  const std::int32_t points0 = c.model().points.GetCount();
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 1);
  ASSERT_EQ(c.Elements(), 1 + 4);
  const DynamicArray<std::int32_t>& sel = c.cache().elementSelection.array;
  ASSERT_EQ(sel.GetCount(), 4);
  // The target's selection becomes exactly the new elements: index 0 is the old curve, so they are
  // 1 to 4.
  for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(sel[k], 1 + k);
  const std::vector<V3> pasted = WorldPoints(c.model(), frameC, points0);
  ASSERT_EQ(pasted.size(), expected.size());
  // Going through the inverse of frameC and back rounds, so positions are compared within a
  // tolerance.
  for (std::size_t i = 0; i < pasted.size(); ++i)
    EXPECT_LT(Length(pasted[i] - expected[i]), 1e-12) << i;
  // The target is reported once, although two items and four elements were added.
  EXPECT_EQ(scene.fullChanges, (std::vector<const Wrap<double>*>{c.wrap.get()}));

  // Pasting again adds the content again; the clipboard keeps it.
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 1);
  EXPECT_EQ(c.Elements(), 1 + 8);
  EXPECT_EQ(scene.clipboard.items.GetCount(), 2);
}

TEST_F(ClipboardTest, PointContentPastesAsPointsWhateverTheMode) {
  Object a(scene, FourTriangles()), c(scene, ThreeLines());
  Select(a.cache().pointSelection, {4, 5});
  scene.editMode = 3;
  scene.selected = {a.wrap.get()};
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kCopy), 1);
  EXPECT_EQ(scene.clipboard.contentMode, 2);
  // The mode is switched to edges before the paste, to show that the kind of the content decides
  // and not the current mode.
  scene.editMode = 2;
  scene.active = c.wrap.get();
  const std::int32_t points0 = c.model().points.GetCount();
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 1);
  EXPECT_EQ(c.Elements(), 1);
  ASSERT_EQ(c.model().points.GetCount(), points0 + 2);
  // Both frames are the identity, so points 4 and 5 of the source arrive with their coordinates
  // unchanged.
  EXPECT_EQ(curvefix::PosOf(c.model(), points0), (V3{2, 0, 0}));
  EXPECT_EQ(curvefix::PosOf(c.model(), points0 + 1), (V3{2, 1, 0}));
  const DynamicArray<std::int32_t>& sel = c.cache().pointSelection.array;
  ASSERT_EQ(sel.GetCount(), 2);
  EXPECT_EQ(sel[0], points0);
  EXPECT_EQ(sel[1], points0 + 1);
}

TEST_F(ClipboardTest, CutReplacesTheContentAndRemovesTheSelection) {
  Object a(scene, FourTriangles());
  scene.editMode = 1;
  scene.selected = {a.wrap.get()};
  Select(a.cache().elementSelection, {0, 1, 2});
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kCopy), 1);
  // A different selection from the copy before: two elements in the clipboard afterwards mean that
  // the old three were replaced and not added to.
  Select(a.cache().elementSelection, {1, 3});
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kCut), 1);
  ASSERT_EQ(scene.clipboard.items.GetCount(), 1);
  EXPECT_EQ(scene.clipboard.items[0]->model.Get()->elements.GetCount(), 2);
  // Triangles 0 and 2 stay, in order.
  ASSERT_EQ(a.Elements(), 2);
  // Reads a triangle's corners as positions, because point indices may shift when elements are
  // removed.
  auto corners = [&](std::int32_t e) {
    std::vector<V3> out;
    ForEachPointRefOnce(*a.model().elements[e],
                        [&](PRef<double>& r) { out.push_back(curvefix::PosOf(a.model(), r.index)); });
    return out;
  };
  EXPECT_EQ(corners(0), (std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  // This is the former triangle 2 over points 1, 4 and 3, now at index 1.
  EXPECT_EQ(corners(1), (std::vector<V3>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(scene.fullChanges, (std::vector<const Wrap<double>*>{a.wrap.get()}));
}

TEST_F(ClipboardTest, CutOfTheMiddleEdgeLeavesTwoPiecesAndCopiesTheEdgeAsACurve) {
  Object a(scene, ThreeLines());
  scene.editMode = 2;
  scene.selected = {a.wrap.get()};
  Select(a.cache().edgeSelection, {EdgTopo{0, 0, 1}});
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kCut), 1);
  EXPECT_EQ(a.Elements(), 2);
  ASSERT_EQ(scene.clipboard.items.GetCount(), 1);
  EXPECT_EQ(scene.clipboard.contentMode, 1);
  const Nurbs& piece = *scene.clipboard.items[0]->model.Get();
  ASSERT_EQ(piece.elements.GetCount(), 1);
  EXPECT_EQ(piece.elements[0]->GetTypeId(), kTypeNurbsCurve);
  EXPECT_EQ(piece.elements[0]->EdgeCount(0), 1);

  // Pasted in edge mode, every edge of the new curve is selected.
  Object c(scene, FourTriangles());
  scene.active = c.wrap.get();
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 1);
  ASSERT_EQ(c.Elements(), 5);
  ASSERT_EQ(c.cache().edgeSelection.array.GetCount(), 1);
  // The new curve comes after the four triangles, so its index is 4, and its single edge makes up
  // the whole selection.
  EXPECT_EQ(c.cache().edgeSelection.array[0].elemI, 4);
}

TEST_F(ClipboardTest, WithNothingSelectedCopyAndCutChangeNothingAndDeleteTakesAll) {
  Object a(scene, FourTriangles()), b(scene, FourTriangles());
  scene.selected = {a.wrap.get(), b.wrap.get()};
  scene.editMode = 1;
  Select(a.cache().elementSelection, {0});
  // Fills the clipboard first, so the loop below can show that a copy or cut of nothing keeps the
  // earlier content.
  ASSERT_EQ(scene.WriteClipboard(Clipboard::kCopy), 1);
  a.cache().elementSelection.array.Clear();
  for (std::int32_t op : {Clipboard::kCopy, Clipboard::kCut}) {
    EXPECT_EQ(scene.WriteClipboard(op), 0) << op;
    EXPECT_EQ(scene.clipboard.items.GetCount(), 1) << op;  // kept
    EXPECT_EQ(a.Elements(), 4) << op;
    EXPECT_EQ(b.Elements(), 4) << op;
  }
  EXPECT_EQ(a.wrap->setNurbsCalls + b.wrap->setNurbsCalls, 0);
  // Delete keeps its rule: an empty selection everywhere means all.
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kDelete), 1);
  EXPECT_EQ(a.Elements(), 0);
  EXPECT_EQ(b.Elements(), 0);
  EXPECT_EQ(scene.clipboard.items.GetCount(), 1);  // delete leaves the content
}

TEST_F(ClipboardTest, ASelectionWithoutAFocusCopyProtectsTheOtherObjectsOnDelete) {
  Object a(scene, FourTriangles()), b(scene, FourTriangles());
  // The third object has the parametric kind although its model is the same, so any difference in
  // treatment comes from the kind alone.
  Object param(scene, FourTriangles(), {}, TestParamNObj::kClassId);
  ASSERT_EQ(param.wrap->kind, Wrap<double>::kParametric);
  ASSERT_FALSE(a.wrap->HasNurbsFocusBuff());
  scene.selected = {a.wrap.get(), b.wrap.get(), param.wrap.get()};
  scene.editMode = 1;
  // One selected element in any of the objects is enough to switch off the rule that an empty
  // selection means everything. Object b, with nothing selected, must therefore keep its four
  // triangles.
  Select(a.cache().elementSelection, {2});
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kDelete), 1);
  EXPECT_EQ(a.Elements(), 3);
  EXPECT_EQ(b.Elements(), 4);      // nothing selected there: left alone
  EXPECT_EQ(param.Elements(), 4);  // parametric objects are never touched
  // -1 marks a clipboard that has never been filled; a delete does not store what it removes.
  EXPECT_EQ(scene.clipboard.contentMode, -1);
}

TEST_F(ClipboardTest, PasteRefusals) {
  Object a(scene, FourTriangles());
  // A zero axis makes the frame singular. World positions cannot be turned into this object's
  // coordinates, so a paste has to be refused.
  const CSys<double> flat({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0});  // z scaled to 0
  Object singular(scene, ThreeLines(), flat);
  Object param(scene, ThreeLines(), {}, TestParamNObj::kClassId);
  scene.editMode = 1;
  scene.active = a.wrap.get();
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 0);  // empty clipboard
  scene.active = nullptr;
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 0);  // no active object

  Select(a.cache().elementSelection, {0});
  scene.selected = {a.wrap.get()};
  ASSERT_EQ(scene.WriteClipboard(Clipboard::kCopy), 1);
  // The clipboard now holds valid content and an object is active, so these refusals are due to
  // the target itself, which must stay untouched.
  for (Object* target : {&singular, &param}) {
    scene.active = target->wrap.get();
    EXPECT_EQ(scene.WriteClipboard(Clipboard::kPaste), 0);
    EXPECT_EQ(target->Elements(), 1);
    EXPECT_EQ(target->wrap->setNurbsCalls, 0);
  }
  // Dividing by the zero determinant would have left infinities or NaN in the points.
  for (const Pnt<double>& p : singular.model().points.points) EXPECT_TRUE(std::isfinite(p.x));
}

TEST_F(ClipboardTest, UndoStepsOpenOutsideACommandAndAlwaysClose) {
  Object a(scene, FourTriangles());
  scene.selected = {a.wrap.get()};
  scene.editMode = 1;
  Select(a.cache().elementSelection, {0});
  scene.WriteClipboard(Clipboard::kCopy);
  EXPECT_EQ(scene.undoLog, (std::vector<std::string>{"begin Scene::WriteClipboard()",
                                                     "end Scene::WriteClipboard()"}));
  EXPECT_FALSE(scene.undoOpen);
  // Inside a command the caller's step is used, and closed.
  scene.undoLog.clear();
  // Stands for a command that has already opened a step: the operation must not begin a second
  // one, so the log holds only the end.
  scene.undoOpen = true;
  scene.WriteClipboard(Clipboard::kDelete);
  EXPECT_EQ(scene.undoLog, (std::vector<std::string>{"end Scene::WriteClipboard()"}));
  // Without a document: no list, nothing done, the step still closes.
  scene.undoLog.clear();
  scene.hasDocument = false;
  EXPECT_EQ(scene.WriteClipboard(Clipboard::kDelete), 0);
  // A begin and an end: the missing document is noticed after the step was opened, and the step
  // must not stay open on that path.
  EXPECT_EQ(scene.undoLog.size(), 2u);
}

}  // namespace
