// The model stand-in: class identity, construction values and the order in
// which a model takes itself apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/DynamicString.h"
#include "base/SSlave.h"
#include "element/Nurbs.h"
#include "element/TestElement.h"

namespace {

TEST(NurbsModel, ClassIdsAreTheChecksumsOfTheTags) {
  // CRC-64/WE of "BNURBSD", "NURBSD" and "Cell".
  constexpr std::uint64_t kCell = 0x002531B29CE02FC7ull;
  constexpr std::uint64_t kBase = 0xA60FCA82838BA996ull;
  constexpr std::uint64_t kModel = 0xD6DA80DE5521EBB2ull;
  BaseNurbs base;
  Nurbs model;
  // The calls go through Cell references, so each answer has to come from the object's own class.
  // The ids form a chain: the model's parent id is the base's own id, and the base's parent id is
  // Cell's.
  const Cell& b = base;
  const Cell& m = model;
  EXPECT_EQ(b.ClassId(), kBase);
  EXPECT_EQ(b.ParentClassId(), kCell);
  EXPECT_STREQ(b.ClassName(), "BNURBSD");
  EXPECT_EQ(b.SinceVersion(), 0.0);
  EXPECT_EQ(m.ClassId(), kModel);
  EXPECT_EQ(m.ParentClassId(), kBase);
  EXPECT_STREQ(m.ClassName(), "NURBSD");
  EXPECT_EQ(m.SinceVersion(), 2020.0);
}

TEST(NurbsModel, StartsEmptyWithoutAPlaneAndWithALinkToNoTree) {
  Nurbs model;
  EXPECT_EQ(model.tolerance, 0.0);
  // Planes are numbered 0 to 5, so only a value outside that range can mean no plane; 0 would
  // already name one.
  EXPECT_EQ(model.axis, -1);
  EXPECT_EQ(model.level, 0.0);
  EXPECT_EQ(model.points.GetCount(), 0);
  EXPECT_EQ(model.points.uvs.GetCount(), 0);
  EXPECT_EQ(model.elements.GetCount(), 0);
  EXPECT_EQ(model.uvMapNames.GetCount(), 0);
  EXPECT_EQ(model.materialNames.GetCount(), 0);
  // Both corners read zero although the box is invalid, so the corners cannot tell an unset box
  // from a point at the origin. IsValid has to be asked first.
  EXPECT_FALSE(model.bounds.IsValid());
  EXPECT_EQ(model.bounds.min, (Vec3<double>{0, 0, 0}));
  EXPECT_EQ(model.bounds.max, (Vec3<double>{0, 0, 0}));
  EXPECT_NE(model.elementTree.GetCounter(), nullptr);
  EXPECT_EQ(model.elementTree.Get(), nullptr);
  EXPECT_EQ(model.GetMaster()->Get(), &model);
}

// Notes, while it is deleted, what of its model is still there.
class WitnessElement : public TestElement {
 public:
  WitnessElement(Nurbs* owner, std::string* log, const SSlave<Nurbs, Cell>* link)
      : TestElement(owner), log(log), link(link) {}
  // Reads the model through the nurbs pointer, so the model's members must still exist while its
  // elements are deleted. The log and the link are borrowed and must outlive the element.
  ~WitnessElement() override {
    *log += "materials " + std::to_string(nurbs->materialNames.GetCount());
    *log += ", uv maps " + std::to_string(nurbs->uvMapNames.GetCount());
    *log += ", tree " + std::string(nurbs->elementTree.Get() ? "held" : "gone");
    *log += ", points " + std::to_string(nurbs->points.GetCount());
    *log += ", model link " + std::string(link->Get() == nurbs ? "alive" : "empty");
    *log += "; ";
  }
  std::string* log;
  const SSlave<Nurbs, Cell>* link;
};

TEST(NurbsModel, DestroyLetsGoOfTreeNamesElementsPointsThenItself) {
  std::string log;
  auto* model = new Nurbs;
  const SSlave<Nurbs, Cell> link(*model->GetMaster());
  auto* tree = new BBtree<double>;
  model->elementTree.Set(tree);
  const SSlave<BBtree<double>> sharer(model->elementTree);  // a second holder
  model->materialNames.Append(new DynamicString<char>);
  model->uvMapNames.Append(new DynamicString<char>);
  // A null entry among the names must not upset the release of the list.
  model->uvMapNames.Append(nullptr);
  model->points.points.Add(Pnt<double>::New(1, 2, 3));
  model->elements.Append(new WitnessElement(model, &log, &link));
  model->elements.Append(new WitnessElement(model, &log, &link));
  delete model;
  // Both witnesses write the same line: names and tree go before the first element, while the
  // points and the model's own link outlast the second. The link reads empty only once the delete
  // is complete.
  const std::string each = "materials 0, uv maps 0, tree gone, points 1, model link alive; ";
  EXPECT_EQ(log, each + each);
  EXPECT_EQ(link.Get(), nullptr);
  // The tree was shared: the model's release left it to its other holder.
  EXPECT_EQ(sharer.Get(), tree);
}

}  // namespace
