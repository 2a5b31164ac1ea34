#pragma once
// The scene's in-memory clipboard of model pieces: what it holds (-1 empty,
// 0 elements, 1 edges, 2 points) and one item per object that gave a piece,
// in the object's own coordinates with the object's frame at copy time. It
// never reaches the host or a file and dies with its scene. Made by id it is
// a plain structured cell.
//
// Only plain NURBS objects (wrap kind 7) are read or written; any other
// object is passed over without a word.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "element/Nurbs.h"
#include "element/Wrap.h"
#include "geom/CSys.h"

class NurbsCache;
class Wraps;

struct ClipboardItem {
  SObject<Nurbs> model;
  CSys<double> frame;
};

class Clipboard : public HCell {
  CELL_CLASS(Clipboard, HCell)
  static Cell* New() { return HCell::New(); }

  // Operations of the scene's entry point.
  static constexpr std::int32_t kDelete = 0;
  static constexpr std::int32_t kCopy = 1;
  static constexpr std::int32_t kCut = 2;
  static constexpr std::int32_t kPaste = 3;

  // Content mode -1 and no items.
  void Empty();

  // Delete, copy or cut of the selections of a level (0 elements, 1 edges,
  // 2 points) of the listed objects. The list's flag tells that some listed
  // object has a selection of the level: without it copy and cut change
  // nothing and answer false, while delete removes everything of each
  // object. With it an object without a selection is left alone. Copy and
  // cut first replace the content. changed is set when an object got a new
  // model.
  bool WriteSelection(bool& changed, Wraps& list, std::int32_t level, std::int32_t operation);
  bool WriteElements(bool& changed, Wraps& list, std::int32_t operation);
  bool WriteEdges(bool& changed, Wraps& list, std::int32_t operation);
  bool WritePoints(bool& changed, Wraps& list, std::int32_t operation);

  // One item of the listed elements, edges or points of source in frame;
  // nothing when the clipboard holds another mode. The items grow by step.
  void AddElementItem(const Nurbs& source, const DynamicArray<std::int32_t>& list,
                      const CSys<double>& frame, std::int32_t step);
  void AddEdgeItem(const Nurbs& source, const DynamicArray<EdgTopo>& list, const CSys<double>& frame,
                   std::int32_t step);
  void AddPointItem(const Nurbs& source, const DynamicArray<std::int32_t>& list,
                    const CSys<double>& frame, std::int32_t step);

  // Adds the content to the target object, selected, where it was copied in
  // the world. False, nothing changed, for an empty clipboard, a target that
  // is not a live plain NURBS object, or one whose frame cannot be inverted.
  bool PasteInto(bool& changed, Wrap<double>& target);
  // The target model with the content appended (owned by the caller) and a
  // selection of exactly the appended part. False, nothing made, when an
  // item's frame cannot be mapped into a singular target frame.
  bool MergeItems(Nurbs*& model, Cell*& selection, const Nurbs& target,
                  const CSys<double>& targetFrame) const;

  // Some item holds an element or a point.
  bool HasContent() const;
  // The cache's selection of a level; null for another level.
  static const Cell* SelectionOf(const NurbsCache& cache, std::int32_t level);
  static std::int32_t SelectionCount(const NurbsCache& cache, std::int32_t level);

  std::int32_t contentMode = -1;
  // Owned.
  Container<ClipboardItem> items;

 private:
  // A new item of mode appended, or null when the content is of another
  // mode or the items cannot grow.
  ClipboardItem* NewItem(std::int32_t mode, const CSys<double>& frame, std::int32_t step);
};
